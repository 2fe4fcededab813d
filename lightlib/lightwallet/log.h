/*
 * Three inline wrappers pass a message on to grpcconnector::log(), each fixing its own level and
 * the same target, so wallet code chooses only the severity by function name and supplies the
 * text.
 */
#pragma once

// The wallet's log records, under the target "hollinzentaralitelib::lightwallet".

#include <string>

#include "lightlib/grpcconnector/log.h"

namespace lightwallet {

inline void log_error(const std::string& message) {
    grpcconnector::log(grpcconnector::LogLevel::Error, "hollinzentaralitelib::lightwallet", message);
}
inline void log_warn(const std::string& message) {
    grpcconnector::log(grpcconnector::LogLevel::Warn, "hollinzentaralitelib::lightwallet", message);
}
inline void log_info(const std::string& message) {
    grpcconnector::log(grpcconnector::LogLevel::Info, "hollinzentaralitelib::lightwallet", message);
}

}  // namespace lightwallet
