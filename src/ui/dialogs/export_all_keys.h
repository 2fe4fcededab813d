#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace zentara::rpc {
class RPCClient;
}

namespace zentara::ui {

class DialogHost;

struct KeyFileResult {
    int exported = 0;
    int total = 0;
    std::string path;
    bool written = false;
};

// One node call per address ("z_exportkey", then "dumpprivkey"), refused addresses skipped;
// the key file is written atomically (0600) to the program's folder only when a key came and
// the name is a plain file name. Runs on the RPC worker thread; `generated` dates the file.
KeyFileResult ExportAllKeysToFile(rpc::RPCClient* client, const std::vector<std::string>& shielded,
                                  const std::vector<std::string>& transparent, const std::string& fileName,
                                  std::time_t generated);

// Writes the private keys of all the wallet's addresses, as the node knows them, into one
// text file in the program's folder.
class ExportAllKeysDialog {
public:
    static void show();
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);

    // The form and what it shows (tests drive and read these).
    static void setOptions(bool includeShielded, bool includeTransparent);
    static void setFileName(const std::string& name);
    static void startExport(DialogHost& host);
    static bool busy();
    static const std::string& status();
    // The complete export's path, or the partial export's (shown with its status).
    static const std::string& path();
};

}  // namespace zentara::ui
