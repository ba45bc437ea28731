#pragma once
// The game's record of video interstitials, one per process: whether a video ad plays (banners
// stay hidden meanwhile) and the platform object that plays it.
#include "runtime/Singleton.h"

#include <memory>

class GoogleIMAiOS;

class VideoAdAdapter : public Zazi::GameFoundation::Singleton<VideoAdAdapter> {
public:
    VideoAdAdapter();
    ~VideoAdAdapter();
    VideoAdAdapter(const VideoAdAdapter&) = delete;
    VideoAdAdapter& operator=(const VideoAdAdapter&) = delete;

    void Initialize();
    void Shutdown();
    // The address of the video-ad request, a zero-terminated UTF-8 text.
    void ShowInterstitialWithId(const char* address);
    // True from the request until its ad started, ended or failed.
    bool IsRequestPending() const;
    // The moment the ad was asked for has passed: an ad that has not started yet is not shown.
    void CancelPendingRequest();

    // A video ad has started and has not ended or failed.
    bool IsPlaying() const { return mIsPlaying; }
    void SetPlaying(bool playing) { mIsPlaying = playing; }
    GoogleIMAiOS& GetPlatform() { return *mPlatform; }

private:
    bool mIsPlaying = false;
    std::unique_ptr<GoogleIMAiOS> mPlatform;
};
