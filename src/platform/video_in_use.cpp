// The drawing layer in use: the software layer (closed) until a platform
// sets its own. Apart from video.cpp, which defines the interface the
// software layer implements, so the two do not include each other.
#include <memory>

#include "platform/software_video.h"
#include "platform/video.h"

namespace {
std::shared_ptr<TVideoDevice>& Device() {
    static std::shared_ptr<TVideoDevice> device = std::make_shared<TSoftwareVideo>();
    return device;
}
}  // namespace

TVideoDevice& Video() { return *Device(); }
void SetVideoDevice(std::shared_ptr<TVideoDevice> device) {
    Device() = device ? std::move(device) : std::make_shared<TSoftwareVideo>();
}
