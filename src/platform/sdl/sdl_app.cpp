#include "platform/sdl/sdl_app.h"
