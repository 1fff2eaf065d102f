#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace net {

// The password of a sync address and user: in the desktop's Secret Service where one runs on the
// session bus, otherwise in a file of its own in the data folder, private (0600). Never in the
// options, a log line or the record.
class Credentials {
public:
    explicit Credentials(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

    std::optional<std::string> password(const std::string& url, const std::string& user) const;
    // False when it could be kept nowhere. An empty password forgets what is kept for them.
    bool keep(const std::string& url, const std::string& user, const std::string& password) const;

private:
    std::filesystem::path data_dir_;
};

}  // namespace net
