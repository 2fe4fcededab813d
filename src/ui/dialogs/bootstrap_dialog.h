#pragma once

#include <memory>
#include <string>

namespace zentara::ui {

class DialogHost;

// What the dialog reads of a running chain bootstrap, copied once a frame.
struct BootstrapRunProgress {
    int state = 0;  // 0 idle, 1 downloading, 2 verifying, 3 extracting, 4 done, 5 failed
    float percent = 0;
    std::string status;
    std::string error;
};

// The bootstrap worker as the dialog drives it; the App adapts its own to this.
class BootstrapRun {
public:
    virtual ~BootstrapRun() = default;  // cancels and joins the worker
    virtual BootstrapRunProgress getProgress() const = 0;
    virtual bool isFinished() const = 0;
    virtual void cancel() = 0;
};

// The chain bootstrap dialog: an introduction with the download choices, the progress of a run,
// success and failure. In this edition nothing opens it and its download buttons start nothing.
class BootstrapDialog {
public:
    enum Step { Intro = 0, Progress = 1, Success = 2, Failure = 3 };

    static void open(DialogHost& host);
    // Hands a started run over and shows its progress.
    static void attach(DialogHost& host, std::unique_ptr<BootstrapRun> run);
    static void close();
    static bool isOpen();
    static int step();
    static const std::string& errorText();
    static bool cancelRequested();
    // The screenshot sweep's reset: closed, back at the introduction.
    static void reset();

    // The frame and the dispatch to the step's view.
    static void renderFrame();
    static void render(float dp);
    static void renderProgress(float dp);
    static void renderSuccess(float dp);
    static void renderFailure(float dp);
    // The cancel button's action.
    static void requestCancel();

    // The mirror's archive address, made when the Mirror button is pressed.
    static std::string mirrorArchiveUrl();
};

// The node status row: "running", "stopping" or "stopped", and its dot's colour.
struct BootstrapNodeLine {
    const char* key;
    unsigned int color;
};
BootstrapNodeLine BootstrapNodeStatus(bool running, const std::string& statusText);

}  // namespace zentara::ui
