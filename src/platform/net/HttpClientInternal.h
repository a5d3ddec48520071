// What the HTTP client's transports share: curl's background thread on the desktop (CurlPost.cpp), the
// browser's fetch in the web build (FetchPost.cpp). Internal to the net facility.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpResult.h"

namespace lr::detail {

// Header names compare without regard to ASCII case.
bool SameHeaderName(std::string_view a, std::string_view b);

// What an answer that came whole amounts to: a 2xx answer's text (read under the encoding), or the
// failure its status means (redirects are never followed).
HttpResult AnswerOf(int status, std::string body, TextEncoding encoding);

}  // namespace lr::detail
