#pragma once

#include <string>
#include <vector>

namespace zentara::sweep {

class SweepHost;

// The frame loop's step after a frame is drawn and before it is presented: when the sweep
// marked the frame, its `width` x `height` back buffer goes to the sweep's file (folders
// made as needed) and the sweep steps on, told whether the frame could be taken. The file is
// written in the background.
void CaptureSweepFrameIfPending(SweepHost& host, int width, int height);
// Waits until every queued capture is written; the files that could not be.
std::vector<std::string> FinishSweepCaptures();

}  // namespace zentara::sweep
