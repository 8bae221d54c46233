/*
 * Installs the ads and analytics implementations at launch, and takes them out again at shutdown
 * by installing null in their place.
 */
#include "app/Services.h"

#include "engine/core/MainThread.h"
#include "sdk/analytics/FileAnalytics.h"

namespace app {

void StartServices(const ServiceOptions& options, const std::filesystem::path& profileFolder) {
  sdk::Ads::Install(std::make_unique<sdk::HouseAdsNetwork>(options.ads));
  sdk::Analytics::Install(std::make_unique<sdk::FileDesignAnalytics>(profileFolder),
                          std::make_unique<sdk::FileEventAnalytics>(profileFolder, options.analyticsReady));
}

void StopServices() {
  sdk::Ads::Install(nullptr);
  sdk::Analytics::Install(nullptr, nullptr);
  // Comes last, so events queued while the services were being removed are dropped too.
  engine::MainThread::Discard();
}

}  // namespace app
