#include <imgui.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_driver.h"
#include "model/nav_page.h"
#include "qr_decode.h"
#include "support/test_env.h"
#include "test_host.h"
#include "ui/dialogs/export_all_keys.h"
#include "ui/dialogs/image_picker.h"
#include "ui/dialogs/key_export.h"
#include "ui/dialogs/node_lookups.h"
#include "ui/dialogs/payment_request.h"
#include "ui/dialogs/qr_popup.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/dialogs/transaction_details.h"
#include "ui/dialogs/transaction_export.h"
#include "ui/render/frame_capture.h"
#include "ui/render/image_decode.h"
#include "write_png.h"

namespace zentara {
namespace {

const std::string kShielded = "zs1" + std::string(66, 'q') + "dialogs8k";

// The dialogs drawn by the real App in a real window; each shot is kept for a look and the QR
// codes on screen are read back with zbar.
class DialogsWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shots_ = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots" / "dialogs";
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        ui::QRPopupDialog::hide();
        ui::RequestPaymentDialog::hide();
        ui::KeyExportDialog::hide();
        ui::ExportAllKeysDialog::hide();
        ui::ExportTransactionsDialog::hide();
        ui::ShieldDialog::hide();
        ui::ValidateAddressDialog::hide();
        test::WindowTest::TearDown();
    }

    // Draws a few frames (an overlay of automatic height settles first) and keeps the last.
    std::string shoot(const std::string& name) {
        for (int i = 0; i < 6; ++i) loop_->drawFrame();
        const std::string path = (shots_ / (name + ".png")).string();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = ui::SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
        loop_->drawFrame();
        loop_->onFrameDrawn = nullptr;
        EXPECT_TRUE(saved);
        std::printf("[ shot ] %s\n", path.c_str());
        return path;
    }

    static std::string readQr(const std::string& path) {
        int width = 0, height = 0;
        unsigned char* pixels = ui::DecodeImageFile(path, &width, &height);
        if (!pixels) return {};
        const std::string text = test::DecodeQrPixels(pixels, width, height);
        ui::FreeImagePixels(pixels);
        return text;
    }

    std::filesystem::path shots_;
};

TEST_F(DialogsWindowTest, QrPopupAndPaymentRequestShowReadableCodes) {
    ui::QRPopupDialog::show(kShielded, "Savings");
    EXPECT_TRUE(ui::QRPopupDialog::hasTexture());
    EXPECT_EQ(readQr(shoot("qr-popup")), kShielded);
    ui::QRPopupDialog::hide();

    app_->state().shieldedAddresses.resize(1);
    app_->state().shieldedAddresses[0].address = kShielded;
    ui::RequestPaymentDialog::show(kShielded);
    ui::RequestPaymentDialog::setAmount(1.5);
    ui::RequestPaymentDialog::setLabel("Coffee shop");
    const std::string path = shoot("payment-request");
    EXPECT_EQ(ui::RequestPaymentDialog::uri(), "znta:" + kShielded + "?amount=1.50000000&label=Coffee%20shop");
    EXPECT_TRUE(ui::RequestPaymentDialog::hasTexture());
    EXPECT_EQ(readQr(path), ui::RequestPaymentDialog::uri());
}

TEST_F(DialogsWindowTest, NodeDialogsDrawTheirForms) {
    ui::KeyExportDialog::show(kShielded, ui::KeyExportDialog::KeyKind::Private);
    shoot("key-export");

    // A viewing key arrives revealed, with its QR code; a private key masked, without one.
    test::DialogTestHost light;
    light.light = true;
    const std::string viewingKey = "zxviews1" + std::string(80, 'v') + "k3y";
    light.lightReply = {true, R"([{"address":")" + kShielded + R"(","viewing_key":")" + viewingKey + R"("}])", ""};
    ui::KeyExportDialog::show(kShielded, ui::KeyExportDialog::KeyKind::Viewing);
    ui::KeyExportDialog::startFetch(light);
    EXPECT_EQ(readQr(shoot("key-export-viewing")), viewingKey);
    light.lightReply = {true, R"({"address":")" + kShielded + R"(","private_key":"secret-extended-key-main1abcdefgh"})", ""};
    ui::KeyExportDialog::show(kShielded, ui::KeyExportDialog::KeyKind::Private);
    ui::KeyExportDialog::startFetch(light);
    EXPECT_EQ(readQr(shoot("key-export-masked")), "");
    ui::KeyExportDialog::hide();

    ui::ExportAllKeysDialog::show();
    shoot("export-all-keys");
    ui::ExportAllKeysDialog::hide();

    app_->state().connected = true;
    app_->state().shieldedAddresses.resize(1);
    app_->state().shieldedAddresses[0].address = kShielded;
    ui::ShieldDialog::openMerge();
    shoot("merge");
    ui::ShieldDialog::hide();

    ui::ValidateAddressDialog::show();
    ui::ValidateAddressDialog::setInput(kShielded);
    shoot("validate-address");
    ui::ValidateAddressDialog::hide();

    TransactionInfo row;
    row.txid = std::string(64, 'a');
    row.type = "send";
    row.amount = -1.5;
    row.time = 1772460189;
    row.confirmations = 12;
    row.address = kShielded;
    row.memo = "Thanks for lunch";
    ui::TransactionDetailsDialog::show(row);
    shoot("transaction-details");

    app_->state().transactions = {row};
    ui::ExportTransactionsDialog::show();
    shoot("export-transactions");
    ui::ExportTransactionsDialog::setFileName("history.csv");
    test::DialogTestHost host;
    host.wallet.transactions = {row};
    ui::ExportTransactionsDialog::runExport(host);
    EXPECT_FALSE(ui::ExportTransactionsDialog::exportedPath().empty());
    shoot("export-transactions-done");
}

TEST_F(DialogsWindowTest, ImagePickerShowsFoldersAndThumbnails) {
    const auto folder = test::makeTempDir("Pictures");
    std::filesystem::create_directories(folder / "Holidays");
    std::filesystem::create_directories(folder / "Screenshots");
    const unsigned char colours[][3] = {{220, 60, 60}, {60, 160, 90}, {70, 110, 220}, {230, 190, 60}, {150, 80, 200}};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(test::WriteSolidPng((folder / ("photo" + std::to_string(i) + ".png")).string(), 300 + 40 * i, 200,
                                        colours[i][0], colours[i][1], colours[i][2]));
    }
    // The contacts page draws the picker in place of its form.
    app_->setCurrentPage(ui::Contacts);
    ui::ImagePicker::open(folder.string(), {});
    ui::ImagePicker::select((folder / "photo1.png").string());
    shoot("image-picker");
    EXPECT_EQ(ui::ImagePicker::images().size(), 5u);
    ui::ImagePicker::close();
}

using DialogsDrivenWindowTest = test::DrivenWindowTest;

// The path the CSV went to reads as the file manager shows it: no spaces put into it every four
// characters, which would name another file.
TEST_F(DialogsDrivenWindowTest, TheExportedCsvPathIsShownAsItIs) {
    TransactionInfo row;
    row.txid = std::string(64, 'a');
    row.type = "receive";
    row.amount = 2.5;
    row.time = 1772460189;
    row.address = kShielded;
    app_->state().transactions = {row};
    ui::ExportTransactionsDialog::show();
    ui::ExportTransactionsDialog::setFileName("wwwwwwwwwwwwwwww.csv");
    // The overlay finds its size and fades in over a few frames.
    ASSERT_TRUE(stepUntil([&] {
        watch({"Export"});
        return drawn("Export").size() >= 2;
    }));
    // The button is the lowest "Export" of the dialog, under its title and its first line.
    const auto buttons = drawn("Export");
    const auto button = std::max_element(buttons.begin(), buttons.end(),
                                         [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
    click(button->centre());
    const std::string path = ui::ExportTransactionsDialog::exportedPath();
    ASSERT_FALSE(path.empty()) << "the export did not run";
    // Two runs of four characters of the file name that meet at a multiple of four from the
    // path's start, where a grouping would put its space.
    const std::size_t name = path.find("wwwwwwwwwwwwwwww");
    ASSERT_NE(name, std::string::npos);
    const std::size_t boundary = (name + 7) / 4 * 4;
    const std::string before = path.substr(boundary - 4, 4);
    const std::string after = path.substr(boundary, 4);
    // The path box lies under the file name field, which holds the same characters.
    const auto lowest = [&](const std::string& text) {
        const auto boxes = drawn(text);
        return *std::max_element(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
    };
    watch({"Output filename:", before + after, before});
    ASSERT_FALSE(drawn("Output filename:").empty());
    ASSERT_FALSE(drawn(before).empty()) << "the path is not drawn";
    ASSERT_FALSE(drawn(before + after).empty()) << "the path's characters do not follow each other";
    // Below the field under its label.
    const float field = drawn("Output filename:").front().max.y + 2 * ImGui::GetFrameHeight();
    ASSERT_GT(lowest(before).min.y, field) << "the path is not drawn";
    ASSERT_GT(lowest(before + after).min.y, field) << "the path's characters do not follow each other";
    const test::DrawnBox inPath = lowest(before + after);
    const auto boxes = drawn(before + after);
    const test::DrawnBox inField = *std::min_element(boxes.begin(), boxes.end(),
                                                     [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
    // The eight characters are as wide in the path as in the field above it: nothing between them.
    EXPECT_NEAR(inPath.max.x - inPath.min.x, inField.max.x - inField.min.x, 0.5f) << path;
    shoot("dialogs", "export-transactions-path");
    ui::ExportTransactionsDialog::hide();
}

}  // namespace
}  // namespace zentara
