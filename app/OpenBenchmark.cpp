/*
 * Gives status 1 for every path, without looking at it.
 */
#include "OpenBenchmark.h"

namespace tvx::app {

int runOpenBenchmark(const QString&)
{
    return 1;
}

} // namespace tvx::app
