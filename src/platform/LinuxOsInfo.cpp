#include "platform/LinuxOsInfo.h"
