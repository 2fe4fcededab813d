#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/render/image_fixtures.h"
#include "support/test_env.h"
#include "ui/dialogs/image_picker.h"

namespace zentara::ui {
namespace {

// Runs the worker as the picker starts it: detached, with one in-flight slot taken.
std::shared_ptr<ImagePicker::AnimJob> decodeDetached(const std::string& path, const std::shared_ptr<std::atomic<int>>& inFlight) {
    auto job = std::make_shared<ImagePicker::AnimJob>();
    inFlight->fetch_add(1);
    std::thread(&ImagePicker::runThumbDecode, job, inFlight, path).detach();
    return job;
}

bool waitDone(const ImagePicker::AnimJob& job) {
    return test::waitFor([&] { return job.done.load(std::memory_order_acquire); });
}

TEST(ThumbDecode, ALongAnimationStopsAtThreeHundredFramesAndFreesItsSlot) {
    std::vector<test::GifFrame> frames;
    for (int i = 0; i < 500; ++i) frames.push_back({i % 4, 4});
    const auto path = test::makeTempDir("thumbs") / "long.gif";
    test::writeFile(path, test::MakeGif(8, 6, frames));
    auto inFlight = std::make_shared<std::atomic<int>>(0);
    auto job = decodeDetached(path.string(), inFlight);
    ASSERT_TRUE(waitDone(*job));
    EXPECT_EQ(job->anim.frames.size(), 300u);
    EXPECT_EQ(job->anim.delays.size(), 300u);
    EXPECT_EQ(job->anim.width, 8);
    // The slot goes right after the job is published.
    EXPECT_TRUE(test::waitFor([&] { return inFlight->load() == 0; }));
}

TEST(ThumbDecode, AnUndecodableFileStillFinishesAndAJobNobodyHoldsIsFilled) {
    const auto path = test::makeTempDir("thumbs") / "broken.gif";
    test::writeFile(path, "GIF89a not really");
    auto inFlight = std::make_shared<std::atomic<int>>(0);
    auto job = decodeDetached(path.string(), inFlight);
    ASSERT_TRUE(waitDone(*job));
    EXPECT_TRUE(job->anim.frames.empty());
    EXPECT_TRUE(test::waitFor([&] { return inFlight->load() == 0; }));

    // The picker dropped its thumbnail: the worker keeps the job alive until it is done.
    std::weak_ptr<ImagePicker::AnimJob> watched;
    {
        auto dropped = decodeDetached(path.string(), inFlight);
        watched = dropped;
    }
    EXPECT_TRUE(test::waitFor([&] { return watched.expired(); }));
    EXPECT_EQ(inFlight->load(), 0);
}

}  // namespace
}  // namespace zentara::ui
