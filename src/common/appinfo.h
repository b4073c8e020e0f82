// The program's name and version.
#pragma once

constexpr const char *APP_NAME = "Vellimark";
constexpr const char *APP_VERSION = APP_VERSION_TEXT;
