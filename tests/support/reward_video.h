#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "platform/headless/test_world.h"
#include "support/fake_sdks.h"

namespace dd::test {

// Presses a rewarded-video button with a video ready on both networks; the one that shows plays
// to the end or is closed early.
inline void watchRewardVideo(FakeSdks& sdks, headless::TestWorld& tw, bool watched,
                             const std::function<void()>& press) {
    tw.stepSeconds(1.2);  // the ad wrappers have asked for their first videos
    sdks.two.ready = {"rewardedVideo"};
    sdks.two.finishWith = watched ? AdShowResult::Finished : AdShowResult::Skipped;
    FakeAdObject* video = sdks.one.lastAd();
    ASSERT_TRUE(video);
    video->ready = true;
    const int shows = video->shows;
    const std::size_t showsTwo = sdks.two.shows.size();
    press();
    const bool byOne = video->shows > shows;
    ASSERT_EQ(int(byOne) + int(sdks.two.shows.size() - showsTwo), 1) << "one video is shown";
    if (watched && byOne) video->completeVideo();
    if (byOne) video->closeVideo();
}

}  // namespace dd::test
