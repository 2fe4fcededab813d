/*
 * Reads a QR code back from its pixels with zbar, so that tests can compare a drawn code with the
 * text it was made from. The pixels become one grey byte each, and the first symbol found gives
 * the text.
 */
#pragma once

#include <zbar.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zentara::test {

// The text zbar reads from RGBA pixels (their red channel as grey); empty when none.
inline std::string DecodeQrPixels(const std::uint8_t* rgba, int width, int height) {
    using namespace zbar;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = rgba[i * 4];
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // All symbologies go off first and QR alone comes back on; the reverse order would disable it
    // too.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, width, height);
    // With no cleanup handler zbar only borrows the buffer, so grey must outlive the scan.
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::string text;
    if (zbar_scan_image(scanner, image) > 0) {
        const zbar_symbol_t* symbol = zbar_image_first_symbol(image);
        // The bytes are copied by length before the image that owns them is destroyed.
        text.assign(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return text;
}

inline std::string DecodeQr(const std::vector<std::uint8_t>& rgba, int side) { return DecodeQrPixels(rgba.data(), side, side); }

}  // namespace zentara::test
