// The browser's own tab opener: web addresses (http and https only) open in a new tab.
#pragma once

#include "platform/core/UrlOpener.h"

namespace td {

class LogBook;

class WebUrlOpener final : public UrlOpener {
public:
    explicit WebUrlOpener(LogBook& log) : log_(log) {}
    bool Open(const std::string& url) override;

private:
    LogBook& log_;
};

}  // namespace td
