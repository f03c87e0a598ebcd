#pragma once
// A measuring aid for the benchmark: when the environment names a file in
// CONV_EVENTLOOP_PROBE, the longest wait between two turns of the event loop
// while a conversion runs, and the process's peak resident memory, are written
// there when the program ends. Without it nothing is installed.
class TfrmMain;

void InstallEventLoopProbe(const TfrmMain* window);
void WriteEventLoopProbe();
