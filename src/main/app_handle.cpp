// SPDX-License-Identifier: MIT
#include "main/app_handle.h"

namespace quilo {

SetOnce<App> APP;

}  // namespace quilo
