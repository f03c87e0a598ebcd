#pragma once
// The single-core way, for a machine that has one core to give or to compare
// with: CONV_UM_NUCLEO set (to anything but "0") copies one table at a time and
// reads and writes a table's rows on one thread.
bool SingleCore();
