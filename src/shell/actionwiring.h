#pragma once

class Actions;
class Overlay;

// Connects every action to the operation that carries it out: the overlay's
// switches, the toolbar's triggers (a tool or colour key clicks the toolbar's
// button, as a click would) and the end of the event loop; and keeps the
// actions' state up to date with the toolbar and the overlay.
void connect_actions(Actions &actions, Overlay &overlay);
