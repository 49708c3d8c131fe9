// The desktop's browser: web addresses open through the window system.
#pragma once

#include "platform/core/UrlOpener.h"

namespace td {

class SdlUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace td
