#include "hotkeys/hotkeybridge.h"
