// A fresh folder for one test's store file, removed again when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace td {

struct StoreTestFolder {
    std::filesystem::path dir;
    std::string path;

    StoreTestFolder() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Typed suites have a '/' in their name; the folder name must stay one level.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir = std::filesystem::temp_directory_path() / ("td-store-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "store.sqlite").string();
    }
    ~StoreTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;
};

}  // namespace td
