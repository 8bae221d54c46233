// The outside services of a launch: the stand-in ads network and analytics services, set from
// --ads and --analytics and stopped before the engine goes.
#pragma once
#include <filesystem>
#include <string>

#include "sdk/ads/HouseAds.h"

namespace app {

struct ServiceOptions {
  sdk::HouseAdsSpec ads;
  bool analyticsReady = true;  // --analytics ready|fail
};

// Installs the stand-ins; the analytics files go to `profileFolder`.
void StartServices(const ServiceOptions& options, const std::filesystem::path& profileFolder);
// Joins the services' threads; events they raised and the game has not handled are dropped.
void StopServices();

}  // namespace app
