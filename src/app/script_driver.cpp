#include "app/script_driver.h"
