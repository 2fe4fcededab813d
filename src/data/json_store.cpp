/*
 * Loads and saves JSON store files so that content which could not be fully read is kept under
 * another name before a save replaces it. readJsonStoreFile parses the file; on damage it salvages
 * what it can from the text and moves the file aside. writeJsonStoreFile turns a document into
 * text, and writeJsonStoreText replaces the file atomically. The two sides share g_unkept, a set
 * of paths whose content has not been kept yet: loading marks a path, and saving must first move
 * that file aside or refuse. A store therefore has to be loaded before it is saved.
 */
#include "data/json_store.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::data {

namespace fs = std::filesystem;

namespace {

// Store files that must be moved aside before a save replaces them: damaged ones that could not
// be moved yet, and ones whose load left entries out.
std::mutex g_unkeptMutex;
// Keyed by the path text as given, so load and save must spell a path the same way. The set lives
// in memory and is built up anew by the loads of each run.
std::set<std::string> g_unkept;  // guarded by g_unkeptMutex

void setUnkept(const std::string& path, bool unkept) {
    std::lock_guard lock(g_unkeptMutex);
    if (unkept) {
        g_unkept.insert(path);
    } else {
        g_unkept.erase(path);
    }
}

bool isUnkept(const std::string& path) {
    std::lock_guard lock(g_unkeptMutex);
    return g_unkept.count(path) > 0;
}

// For "%.*s", which takes its length as an int; a string_view need not end in a NUL, so it cannot
// be printed with a plain "%s".
int length(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::string appFolderFile(const std::string& fileName) {
    const std::string dir = util::getConfigDir();
    std::error_code ec;
    if (!platform::makeDirectories(dir, ec)) {
        // Throwing keeps callers from receiving a path inside a folder that does not exist.
        throw fs::filesystem_error("cannot create the application folder", fs::path(dir), ec);
    }
    return (fs::path(dir) / fileName).string();
}

namespace {

// Tries `place` on `<path>.corrupt-<unix seconds>`, then with "-2", "-3" ... added while the
// name is taken (`place` failing with EEXIST). The name placed, or nothing with errno set.
template <typename Place>
std::optional<std::string> placeUnderQuarantineName(const std::string& path, Place place) {
    // The time is read once, so the attempts differ in their suffix alone: x.json.corrupt-1000,
    // then x.json.corrupt-1000-2, and so on.
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (place(target)) return target;
        // `place` must leave its reason in errno. Any reason but a taken name would fail for the
        // next name as well, so the loop ends there.
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// Shared because noteFreedName recognises a folder by comparing its description with this text.
constexpr std::string_view kFolderWords = "a folder";

}  // namespace

std::string describeNameAt(const std::string& path) {
    struct stat st {};
    // lstat describes a link itself instead of the file it leads to. Owner and link count are
    // looked at last, when the name is known to be a regular file.
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return std::string(kFolderWords);
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (!S_ISREG(st.st_mode)) return "a special file";
    if (st.st_uid != ::geteuid()) return "another user's file";
    if (st.st_nlink > 1) return "a second name of another file";
    return "a file of its own";
}

void noteFreedName(const std::string& path, const std::string& what, const std::string& keptAs, StoreKind kind,
                   bool tellUser) {
    auto& log = util::Logger::instance();
    // An empty keptAs means that what stood there was removed; otherwise it is the name a folder
    // was moved to.
    if (keptAs.empty()) {
        log.log("Removed %s that stood at %s in place of a file of the program's own; it was not read\n",
                what.c_str(), path.c_str());
        // An empty folder held nothing of the user's, and led nowhere.
        if (tellUser && what != kFolderWords) postStoreNotice(makeStoreNotice(kind, StoreEvent::NotOwnFile, path, {}));
    } else {
        log.log("Kept the folder that stood at %s as %s\n", path.c_str(), keptAs.c_str());
        if (tellUser) postStoreNotice(makeStoreNotice(kind, StoreEvent::FolderKeptAside, path, keptAs));
    }
}

namespace {

// The store's own file at `path`, open for reading; what else stood there is freed of the name
// and told. -1 with `ec` when nothing of its own is there (no_such_file_or_directory when nothing
// is left at the name).
platform::UniqueFd openOwnStoreFile(const std::string& path, StoreKind kind, bool tellUser, std::error_code& ec) {
    // Taken before the open, because openOwnFile may remove or rename what stands at the name, and
    // afterwards it could no longer be described.
    const std::string what = describeNameAt(path);
    std::string kept;
    bool displaced = false;
    platform::UniqueFd fd(platform::openOwnFile(path, O_RDONLY, ec, &kept, &displaced));
    // Told only if the name really ended up free: either the store's own file was opened, or
    // nothing is left there.
    if (displaced && (fd || ec == std::errc::no_such_file_or_directory)) noteFreedName(path, what, kept, kind, tellUser);
    // When a parent in the path is not a folder the file cannot exist, so callers see the same
    // error as for a missing file.
    if (!fd && ec == std::errc::not_a_directory) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return fd;
}

}  // namespace

// There are three outcomes. Nothing at the name leaves found false; a file that cannot be opened
// sets found and error without a descriptor; an opened file carries its descriptor and either the
// text or a read error.
OwnStoreFile readOwnStoreFile(const std::string& path, StoreKind kind) {
    OwnStoreFile file;
    std::error_code ec;
    platform::UniqueFd fd = openOwnStoreFile(path, kind, true, ec);
    if (!fd) {
        if (ec == std::errc::no_such_file_or_directory) return file;
        file.found = true;
        file.error = ec;
        return file;
    }
    file.found = true;
    file.text = platform::readOpenFile(fd.get(), file.error);
    // The descriptor is handed on so that a later move or copy concerns the very file that was
    // read, even if the name has since been given to another.
    file.fd = std::move(fd);
    return file;
}

std::optional<std::string> quarantineFile(int fd, const std::string& path, std::error_code* ec) {
    std::error_code error;
    const auto moved = placeUnderQuarantineName(path, [&](const std::string& target) {
        // A second damaged file within the same second must not replace the first copy.
        if (platform::renameOwnFile(fd, path, target, error)) return true;
        // placeUnderQuarantineName decides by errno whether to try the next name, so the error
        // code is passed on that way.
        errno = error.value();
        return false;
    });
    // `ec` is written on failure only; after success it keeps whatever the caller had in it.
    if (!moved && ec) *ec = error;
    return moved;
}

std::optional<std::string> quarantineFile(const std::string& path, std::error_code* ec) {
    std::error_code error;
    // Opens the file at the name first, for callers that hold no descriptor. The user is not
    // notified from here.
    const platform::UniqueFd fd = openOwnStoreFile(path, StoreKind::ProgramFile, false, error);
    if (!fd) {
        if (ec) *ec = error;
        return std::nullopt;
    }
    return quarantineFile(fd.get(), path, ec);
}

namespace {

// Builds the document from the parser's events and remembers where the damage cut it.
class SalvageBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // The second argument of put tells whether the value is a number, which parse_error needs to
    // know.
    bool null() override { return put(nullptr, false); }
    bool boolean(bool value) override { return put(value, false); }
    bool number_integer(number_integer_t value) override { return put(value, true); }
    bool number_unsigned(number_unsigned_t value) override { return put(value, true); }
    bool number_float(number_float_t value, const string_t&) override { return put(value, true); }
    bool string(string_t& value) override { return put(std::move(value), false); }
    bool binary(binary_t& value) override { return put(nlohmann::json::binary(std::move(value)), false); }
    bool key(string_t& name) override {
        // The name waits in the frame until its value arrives and place() uses it. A key that was
        // read also proves that the number before it was complete.
        frames_.back().key = std::move(name);
        lastWasNumber_ = false;
        return true;
    }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // A number cut short still looks valid: if 1250 is cut to {"a": 12, the parser reports 12
        // before it meets the end. So a number read last before the damage is dropped, even though
        // it may have been complete. Cut strings and words never arrive as values and need no such
        // care.
        if (lastWasNumber_ && !frames_.empty()) {
            nlohmann::json& container = *frames_.back().value;
            if (container.is_object()) {
                container.erase(frames_.back().key);
            } else if (!container.empty()) {
                container.erase(container.size() - 1);
            }
        }
        // The frames still on the stack are exactly the containers that were never closed,
        // outermost first. For {"a":[{"b":1},{"c":"x" they are "", "/a" and "/a/1"; "/a/0" was
        // closed and is not listed.
        for (const Frame& frame : frames_) cutOpen_.push_back(frame.pointer);
        return false;
    }

    nlohmann::json root;
    // Moves the list out, so it is meant to be called once, after parsing.
    std::vector<std::string> takeCutOpen() { return std::move(cutOpen_); }

private:
    struct Frame {
        // Points into the parent container. It stays valid because a parent receives no new
        // element until this frame is popped.
        nlohmann::json* value;
        std::string pointer;
        std::string key;  // objects: the member being read
    };

    static std::string escapePointerToken(const std::string& token) {
        std::string escaped;
        for (char c : token) {
            // JSON pointers use "/" as separator and "~" as escape sign, so a member named a/b~c
            // becomes a~1b~0c. Going character by character keeps the added "~" from being escaped
            // again.
            if (c == '~') {
                escaped += "~0";
            } else if (c == '/') {
                escaped += "~1";
            } else {
                escaped += c;
            }
        }
        return escaped;
    }

    // Where the next value goes, and its pointer.
    std::pair<nlohmann::json*, std::string> place(nlohmann::json value) {
        if (frames_.empty()) {
            root = std::move(value);
            return {&root, ""};
        }
        Frame& top = frames_.back();
        if (top.value->is_object()) {
            // A repeated member name finds the existing slot, so the later value replaces the
            // earlier one.
            nlohmann::json& slot = (*top.value)[top.key];
            slot = std::move(value);
            return {&slot, top.pointer + "/" + escapePointerToken(top.key)};
        }
        top.value->push_back(std::move(value));
        // The new element is the last one, so its index is the size minus one.
        return {&top.value->back(), top.pointer + "/" + std::to_string(top.value->size() - 1)};
    }

    bool put(nlohmann::json value, bool number) {
        place(std::move(value));
        lastWasNumber_ = number;
        return true;
    }

    bool open(nlohmann::json container) {
        auto [slot, pointer] = place(std::move(container));
        // From here on values go into this container, until close() returns to its parent.
        frames_.push_back(Frame{slot, std::move(pointer), {}});
        lastWasNumber_ = false;
        return true;
    }

    bool close() {
        frames_.pop_back();
        lastWasNumber_ = false;
        return true;
    }

    std::vector<Frame> frames_;
    std::vector<std::string> cutOpen_;
    bool lastWasNumber_ = false;
};

}  // namespace

// True when the value exists and was not open where the text broke off. A closed element inside a
// cut array is still whole: with "/a" cut open, "/a/0" can be used. A malformed pointer counts as
// not whole.
bool SalvagedJson::isWhole(std::string_view pointer) const {
    try {
        if (!doc.contains(nlohmann::json::json_pointer(std::string(pointer)))) return false;
    } catch (const std::exception&) {
        return false;
    }
    return std::find(cutOpen.begin(), cutOpen.end(), pointer) == cutOpen.end();
}

// Removes an element that was only half read, so callers see complete ones. With "/a/1" cut open,
// a call for "/a" erases element 1 and keeps element 0. The array itself stays listed as cut open,
// so isWhole("/a") remains false.
void dropCutOpenElements(SalvagedJson& salvaged, const std::string& arrayPointer) {
    nlohmann::json* array = nullptr;
    try {
        array = &salvaged.doc.at(nlohmann::json::json_pointer(arrayPointer));
    } catch (const std::exception&) {
        return;
    }
    if (!array->is_array()) return;
    const std::string prefix = arrayPointer + "/";
    // Only the last element can be cut open; walk from the end all the same.
    for (std::size_t i = array->size(); i-- > 0;) {
        const std::string pointer = prefix + std::to_string(i);
        if (std::find(salvaged.cutOpen.begin(), salvaged.cutOpen.end(), pointer) != salvaged.cutOpen.end()) {
            array->erase(i);
        }
    }
}

std::optional<SalvagedJson> salvageJsonObject(std::string_view text) {
    // The text is taken up to the first NUL, or whole if there is none.
    text = text.substr(0, text.find('\0'));
    SalvageBuilder builder;
    try {
        // The result is ignored because false is expected for damaged text; whatever the builder
        // gathered until then is what counts. Text after a complete document is an error too, but
        // by then no frame is open and nothing is marked as cut.
        nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Empty text, or a document that is an array or a single value, offers nothing a store could
    // use.
    if (!builder.root.is_object()) return std::nullopt;
    return SalvagedJson{std::move(builder.root), builder.takeCutOpen()};
}

// Ends in one of three ways: the file is moved and its new name returned; the file is already
// gone; or it cannot be moved and the path is marked. The last two both return nothing, and the
// mark in g_unkept is what tells them apart for a later save.
std::optional<std::string> setDamagedStoreFileAside(const JsonStoreFile& file, const std::string& path,
                                                    const JsonStoreTexts& texts, std::string_view reason) {
    auto& log = util::Logger::instance();
    std::error_code ec;
    // Through the descriptor it was read by: only that file is moved, whatever stands at the name now.
    auto moved = file.fd ? quarantineFile(file.fd.get(), path, &ec) : quarantineFile(path, &ec);
    if (moved) {
        setUnkept(path, false);
        log.log("%.*s: %.*s; quarantined %.*s to %s\n", length(texts.parseFailed), texts.parseFailed.data(),
                length(reason), reason.data(), length(texts.quarantined), texts.quarantined.data(), moved->c_str());
        postStoreNotice(makeStoreNotice(texts.kind, StoreEvent::KeptAside, path, *moved));
        return moved;
    }
    if (ec == std::errc::no_such_file_or_directory) {
        // Another name took the file's place meanwhile, and lost it again: nothing of the store's is left to keep.
        setUnkept(path, false);
        log.log("%.*s: %.*s; %s was no longer there to be quarantined\n", length(texts.parseFailed),
                texts.parseFailed.data(), length(reason), reason.data(), path.c_str());
        return std::nullopt;
    }
    // The mark makes writeJsonStoreText try the move again before it writes, and refuse to save if
    // that fails too.
    setUnkept(path, true);
    log.log("%.*s: %.*s; could not quarantine %.*s (%s), so it will not be saved over\n", length(texts.parseFailed),
            texts.parseFailed.data(), length(reason), reason.data(), length(texts.quarantined),
            texts.quarantined.data(), ec.message().c_str());
    postStoreNotice(makeStoreNotice(texts.kind, StoreEvent::NotMovable, path, {}));
    return std::nullopt;
}

namespace {

// A copy kept earlier that holds exactly `text`: the file was kept, and told, at an earlier start.
bool alreadyKept(const std::string& path, const std::string& text) {
    // Without this test, each start that reads the same partly readable file would add another
    // identical copy.
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        if (!entry.path().filename().string().starts_with(prefix)) continue;
        std::error_code sizeError;
        // Comparing sizes first avoids reading copies that cannot match.
        if (entry.file_size(sizeError) != text.size() || sizeError) continue;
        if (platform::readOwnFile(entry.path().string()) == text) return true;
    }
    return false;
}

}  // namespace

// For a file that parsed but whose load left entries out. It stays in place as the store's current
// file, and its full text is copied under a quarantine name, unlike a damaged file, which is
// moved.
void keepCopyOfPartlyReadFile(const JsonStoreFile& file, const std::string& path, StoreKind kind) {
    std::error_code ec;
    std::optional<std::string> text;
    // The load has already read this descriptor to its end, so it is rewound first. Reading
    // through it gives the content the load saw, not what may stand at the name now.
    if (file.fd && ::lseek(file.fd.get(), 0, SEEK_SET) == 0) text = platform::readOpenFile(file.fd.get(), ec);
    // An identical copy exists, so a save may replace the file; no mark and no second notice are
    // needed.
    if (text && alreadyKept(path, *text)) return;
    std::optional<std::string> copy;
    if (text) {
        copy = placeUnderQuarantineName(path, [&](const std::string& target) {
            if (platform::writeNewFile(target, *text, ec)) return true;
            errno = ec.value();
            return false;
        });
    }
    if (copy) {
        // The copy must be on disk before a save replaces what it holds.
        const int fd = ::open(copy->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        // Syncing the file secures its content; syncing the folder secures its new name.
        platform::syncDirectory(fs::path(path).parent_path().string());
        util::Logger::instance().log("Kept a copy of %s as %s\n", path.c_str(), copy->c_str());
        postStoreNotice(makeStoreNotice(kind, StoreEvent::PartlyRead, path, *copy));
        return;
    }
    // The save itself will move the file aside first, or refuse.
    setUnkept(path, true);
}

JsonStoreFile readJsonStoreFile(const std::string& path, const JsonStoreTexts& texts) {
    JsonStoreFile file;
    OwnStoreFile own = readOwnStoreFile(path, texts.kind);
    if (!own.found) {
        // A missing file has nothing to keep, so a mark from an earlier load is lifted.
        setUnkept(path, false);
        return file;
    }
    file.found = true;
    // Stays open in the result, so that setDamagedStoreFileAside or keepCopyOfPartlyReadFile can
    // still reach this exact file.
    file.fd = std::move(own.fd);
    const std::optional<std::string>& text = own.text;
    if (!text) {
        file.error = (file.fd ? "read error: " : "could not be opened: ") + own.error.message();
    } else if (const std::size_t nul = text->find('\0'); nul != std::string::npos) {
        // The parser takes a NUL byte for the end of its input; what follows it would be lost.
        file.error = "a NUL byte at offset " + std::to_string(nul);
    } else {
        try {
            // parse() takes the whole text: anything after the document is a syntax error.
            nlohmann::json doc = nlohmann::json::parse(*text);
            // Valid JSON is not enough: a document such as [] is treated as damage, because a
            // store is an object at the top.
            if (doc.is_object()) {
                file.doc = std::move(doc);
            } else {
                file.error = std::string("the document is a JSON ") + doc.type_name() + ", not an object";
            }
        } catch (const std::exception& e) {
            file.error = e.what();
        }
    }
    if (file.doc) {
        // The file was read in full. A caller that then leaves out entries reports this through
        // keepCopyOfPartlyReadFile, which may set the mark again.
        setUnkept(path, false);
        return file;
    }
    // Salvaging needs the text, so a file that could not be read has none, but it is still set
    // aside below.
    if (text) file.salvaged = salvageJsonObject(*text);
    if (auto moved = setDamagedStoreFileAside(file, path, texts, file.error)) file.keptCopy = std::move(*moved);
    return file;
}

// Repeats the salvage on a file kept earlier. Returns nothing if the copy cannot be read or does
// not begin with an object.
std::optional<SalvagedJson> salvageJsonStoreCopy(const std::string& keptCopy) {
    const auto text = platform::readOwnFile(keptCopy);
    if (!text) return std::nullopt;
    return salvageJsonObject(*text);
}

bool writeJsonStoreText(const std::string& path, const std::string& text, std::string_view store) {
    auto& log = util::Logger::instance();
    // A marked file still holds content that exists nowhere else, so it must be moved away before
    // the write replaces it.
    if (isUnkept(path)) {
        std::error_code ec;
        const auto moved = quarantineFile(path, &ec);
        // If the file has vanished there is nothing to lose and the save goes on. Any other error
        // stops it and leaves the file as it is.
        if (!moved && ec != std::errc::no_such_file_or_directory) {
            log.log("Not saving %.*s: %s could not be quarantined first (%s)\n", length(store), store.data(),
                    path.c_str(), ec.message().c_str());
            return false;
        }
        if (moved) log.log("Quarantined the previous %.*s to %s\n", length(store), store.data(), moved->c_str());
        // Lifted before the write: the old content now has its own name, so even if the write
        // fails, the next save need not move anything.
        setUnkept(path, false);
    }
    std::error_code ec;
    if (!platform::writeFileAtomic(path, text, ec)) {
        log.log("Could not write %.*s: %s (%s)\n", length(store), store.data(), path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writeJsonStoreFile(const std::string& path, const nlohmann::json& doc, std::string_view store) {
    std::string text;
    try {
        // Strict handling throws on a string that is not valid UTF-8. The text is built in full
        // before any file is touched, so such a failure leaves the stored file unchanged. The
        // output is indented by two spaces, and non-ASCII characters are written as they are.
        text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const std::exception& e) {
        util::Logger::instance().log("Error saving %.*s: %s\n", length(store), store.data(), e.what());
        return false;
    }
    return writeJsonStoreText(path, text, store);
}

}  // namespace zentara::data
