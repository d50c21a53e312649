#pragma once

// Forwards to plain_text.h, for the two files that include it by this name (main.cc and
// platform/terminal.cc); goes once they include plain_text.h.
#include "platform/plain_text.h"
