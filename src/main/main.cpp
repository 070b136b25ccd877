// SPDX-License-Identifier: MIT
// Quilo: the desktop program. It reads no command line and no environment
// of its own; everything it keeps lives in the application data folder.
#include "main/application.h"
#include "main/process_end.h"

int main() { quilo::end_process(quilo::run_application({})); }
