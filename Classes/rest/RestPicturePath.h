#pragma once

#include <string>

/// The check of picture paths and names a server record gives, before they reach a picture: a
/// server value must never steer a download to another host or a read outside the app's
/// resources. Names the client builds itself need no check.
class RestPicturePath {
  public:
    /// A URL path below a picture host: "/" followed by segments of letters, digits, ".", "_" and
    /// "-", none empty and none "..". Logs one line when refused.
    [[nodiscard]] static bool isAcceptedUrlPath(const std::string& path);
    /// A resource name as `RestImage::loadImageFromDevice` takes it (its first character is
    /// dropped): the same form as a URL path. Logs one line when refused.
    [[nodiscard]] static bool isAcceptedResourceName(const std::string& name);

    /// The same checks without the log line.
    static bool hasSafeForm(const std::string& path);
};
