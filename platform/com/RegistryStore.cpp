// The registry store: which modules provide which classes, under which ProgIDs, with which type
// libraries and property pages.

#include "platform/com/RegistryStore.h"

#include "base/Windows1252.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace velk::com {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Keeps component registrations as JSON on disk and as maps in memory. Load passes the file's text
// to Parse, which fills the maps through StoreReader and stops at the first error; Save builds the
// text with ToText and replaces the file through WriteAtomically. The Put and Remove methods
// change memory only, so nothing reaches the disk before Save. Names and help strings are
// Windows-1252 in memory and UTF-8 in the file, while module paths keep their bytes. Top-level
// keys that the code does not know travel from Parse to ToText in otherKeys.
constexpr int StoreVersion = 1;

// Reads one store, failing at the first thing that is not as the format says.
class StoreReader {
public:
    explicit StoreReader(const fs::path& storePath) : file(storePath.string()) { }

    Error Fail(const std::string& place, const std::string& reason) const
    {
        return Error{file + ": " + place, reason};
    }

    // Three outcomes: a null pointer for an absent section, which counts as success, an error for
    // one that is not an object, and otherwise a pointer into document, which must outlive its
    // use.
    Result<const Json*> Section(const Json& document, const char* key) const
    {
        auto found = document.find(key);
        if (found == document.end())
            return static_cast<const Json*>(nullptr);
        if (!found->is_object())
            return Fail(key, "is not an object");
        return &*found;
    }

    // Hexadecimal digits in either case are accepted here; ToText writes them back in upper case.
    Result<GUID> Id(const std::string& text, const std::string& place) const
    {
        std::optional<GUID> guid = ParseGuid(text);
        if (!guid)
            return Fail(place, "'" + text + "' is not a GUID");
        return *guid;
    }

    // A name or help string, converted to Windows-1252.
    Result<std::string> String(const Json& object, const char* key, const std::string& place, bool required) const
    {
        // Path does the lookup and the type check; only the conversion is added here. An absent
        // optional key arrives as an empty string.
        Result<std::string> utf8 = Path(object, key, place, required);
        if (!utf8)
            return utf8;
        return Text(*utf8, place + "." + key);
    }

    // Fails on a character that does not fit instead of replacing it, so a name is never silently
    // altered by a load and save.
    Result<std::string> Text(const std::string& utf8, const std::string& place) const
    {
        std::optional<std::string> text = Windows1252FromUtf8(utf8);
        if (!text)
            return Fail(place, "holds a character that Windows-1252 cannot hold");
        return *text;
    }

    // A module path, kept as its bytes.
    Result<std::string> Path(const Json& object, const char* key, const std::string& place, bool required) const
    {
        auto found = object.find(key);
        if (found == object.end()) {
            if (required)
                return Fail(place, std::string("has no ") + key);
            return std::string();
        }
        if (!found->is_string())
            return Fail(place + "." + key, "is not a string");
        return found->get<std::string>();
    }

    // Both limits are inclusive. maximum must be below the largest int64, since the code may
    // compute maximum + 1.
    Result<std::int64_t> Integer(const Json& object, const char* key, const std::string& place, std::int64_t minimum,
                                 std::int64_t maximum) const
    {
        auto found = object.find(key);
        if (found == object.end())
            return Fail(place, std::string("has no ") + key);
        if (!found->is_number_integer())
            return Fail(place + "." + key, "is not an integer");
        // An unsigned value above the int64 range would turn negative when converted:
        // 18446744073709551615 would read as -1. It is replaced by maximum + 1, so the range check
        // below rejects it.
        std::int64_t value = found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())
            ? maximum + 1
            : found->get<std::int64_t>();
        if (value < minimum || value > maximum)
            return Fail(place + "." + key, "is out of range");
        return value;
    }

    Result<bool> Boolean(const Json& object, const char* key, const std::string& place) const
    {
        auto found = object.find(key);
        if (found == object.end())
            return Fail(place, std::string("has no ") + key);
        if (!found->is_boolean())
            return Fail(place + "." + key, "is not true or false");
        return found->get<bool>();
    }

    // Reads number, dot, number: "2.10" gives 2 and 10, not a decimal fraction.
    Result<std::pair<std::uint16_t, std::uint16_t>> Version(const std::string& text, const std::string& place) const
    {
        unsigned major = 0, minor = 0;
        char dot = 0;
        std::istringstream in(text);
        in >> major >> dot >> minor;
        // Reading the last digit may already set the end-of-file bit, which !in ignores; peek then
        // confirms that nothing follows, so "1.0x" fails. The test of the first character turns
        // away a leading space or sign, which the stream would accept.
        if (!in || dot != '.' || in.peek() != std::char_traits<char>::eof() || major > 0xFFFF || minor > 0xFFFF
            || text.empty() || text.front() < '0' || text.front() > '9')
            return Fail(place, "'" + text + "' is not a version major.minor");
        return std::pair{static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(minor)};
    }

private:
    std::string file;
};

// Evaluates the expression once, returns its error from the enclosing function, or declares the
// variable with the value moved out. It expands to several statements, so it cannot be the body of
// an if without braces, and a variable name can be used once per scope.
#define STORE_TRY(variable, expression)          \
    auto variable##Result_ = (expression);       \
    if (!variable##Result_)                      \
        return variable##Result_.GetError();     \
    auto variable = std::move(*variable##Result_)

// The inverse of StoreReader::Version.
std::string VersionText(std::uint16_t major, std::uint16_t minor)
{
    return std::to_string(major) + "." + std::to_string(minor);
}

// Writes a temporary file beside the target, flushes it and renames it over the target, so a
// reader sees the old content or the new, never a part. It must be in the same directory because
// rename does not work across file systems.
Result<void> WriteAtomically(const fs::path& path, const std::string& content)
{
    std::error_code error;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), error);
    // error is still clear when the path has no parent and no directory was created.
    if (error)
        return Error{path.parent_path().string(), "cannot create the directory: " + error.message()};
    fs::path temporary = path;
    // The process id keeps two processes that save at once from writing into the same temporary
    // file.
    temporary += ".tmp." + std::to_string(::getpid());
    auto failure = [&](const char* step) {
        // Saved first because unlink may overwrite errno.
        int saved = errno;
        ::unlink(temporary.c_str());
        return Error{path.string(), std::string(step) + ": " + std::strerror(saved)};
    };
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return Error{temporary.string(), std::string("cannot create: ") + std::strerror(errno)};
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop continues from the first unwritten byte.
    while (written < content.size()) {
        ssize_t count = ::write(descriptor, content.data() + written, content.size() - written);
        // Interrupted by a signal before anything was written: try again.
        if (count < 0 && errno == EINTR)
            continue;
        // A count of zero also ends the loop as a failure, since repeating it might never advance.
        if (count <= 0) {
            // The error is built before close, which could change errno.
            Error error_ = failure("cannot write");
            ::close(descriptor);
            return error_;
        }
        written += static_cast<std::size_t>(count);
    }
    // The content has to be on disk before the rename makes it the store; otherwise a crash could
    // leave the new name on incomplete data.
    if (::fsync(descriptor) != 0) {
        Error error_ = failure("cannot flush");
        ::close(descriptor);
        return error_;
    }
    // The descriptor is not closed a second time on failure, as its number may already belong to
    // another file.
    if (::close(descriptor) != 0)
        return failure("cannot close");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return failure("cannot replace");
    return {};
}

// Appends to text, so the caller passes an empty string; after a failure it may hold part of the
// file.
Result<void> ReadWhole(const fs::path& path, std::string& text)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return Error{path.string(), std::string("cannot open: ") + std::strerror(errno)};
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            int saved = errno;
            ::close(descriptor);
            return Error{path.string(), std::string("cannot read: ") + std::strerror(saved)};
        }
        // Zero bytes means end of file.
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return {};
}

} // namespace

// The first usable variable wins. VELK_REGISTRY names the file itself, the other two a base
// directory, and an empty value counts as unset.
Result<fs::path> RegistryStore::DefaultPath()
{
    if (const char* named = std::getenv("VELK_REGISTRY"); named && *named)
        return fs::path(named);
    // A relative XDG_DATA_HOME is skipped, as the XDG convention asks, and HOME is tried next.
    // With /data the result is /data/velk/registry.json.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "velk" / "registry.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "velk" / "registry.json";
    return Error{"registry store", "neither VELK_REGISTRY, XDG_DATA_HOME nor HOME is set"};
}

// An absent file gives an empty store bound to the path, so the first registration can create the
// file with Save.
Result<RegistryStore> RegistryStore::Load(const fs::path& path)
{
    RegistryStore store;
    store.path = path;
    std::error_code error;
    if (!fs::exists(path, error)) {
        // exists answers false both for an absent file and for one it could not examine; only the
        // second sets error. Taking it for an empty store would let the next Save replace existing
        // registrations.
        if (error)
            return Error{path.string(), "cannot look at the file: " + error.message()};
        return store;
    }
    std::string text;
    if (Result<void> read = ReadWhole(path, text); !read)
        return read.GetError();
    return Parse(text, path);
}

// All or nothing: the store is filled locally and returned only after each section has passed. The
// path is used for error messages and later by Save; no file is read here.
Result<RegistryStore> RegistryStore::Parse(std::string_view text, const fs::path& path)
{
    RegistryStore store;
    store.path = path;
    StoreReader reader(path);
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& failure) {
        return reader.Fail("byte " + std::to_string(failure.byte), "not valid JSON");
    } catch (const Json::exception&) {
        // A number too large for any JSON number type parses no better than bad syntax.
        return reader.Fail("top level", "not valid JSON (a number out of range)");
    }
    if (!document.is_object())
        return reader.Fail("top level", "is not an object");
    // The range is wider than the one supported version so that the next check can name the number
    // found: 2 fails with "is 2; this velk reads version 1".
    STORE_TRY(version, reader.Integer(document, "version", "top level", 0, std::numeric_limits<int>::max()));
    if (version != StoreVersion)
        return reader.Fail("version", "is " + std::to_string(version) + "; this velk reads version " + std::to_string(StoreVersion));

    STORE_TRY(classes, reader.Section(document, "classes"));
    // Null means the section is absent, which reads as empty; the sections below do the same.
    if (classes) {
        for (const auto& [key, value] : classes->items()) {
            std::string place = "classes." + key;
            STORE_TRY(clsid, reader.Id(key, place));
            if (!value.is_object())
                return reader.Fail(place, "is not an object");
            ClassEntry entry;
            entry.clsid = clsid;
            // Only the ProgID may be missing; the other fields are required, though a string may
            // be empty.
            STORE_TRY(progId, reader.String(value, "progId", place, false));
            STORE_TRY(userTypeName, reader.String(value, "userTypeName", place, true));
            STORE_TRY(modulePath, reader.Path(value, "module", place, true));
            STORE_TRY(bitmap, reader.Integer(value, "toolboxBitmap", place, 0, 0xFFFF));
            STORE_TRY(insertable, reader.Boolean(value, "insertable", place));
            // Read as int64 so that the whole unsigned 32-bit range fits; the range check makes
            // the later cast lossless.
            STORE_TRY(miscStatus, reader.Integer(value, "miscStatus", place, 0, 0xFFFFFFFF));
            STORE_TRY(libraryText, reader.String(value, "typeLibrary", place, true));
            STORE_TRY(library, reader.Id(libraryText, place + ".typeLibrary"));
            STORE_TRY(versionText, reader.String(value, "typeLibraryVersion", place, true));
            STORE_TRY(libraryVersion, reader.Version(versionText, place + ".typeLibraryVersion"));
            entry.progId = progId;
            entry.userTypeName = userTypeName;
            entry.modulePath = modulePath;
            entry.toolboxBitmap = static_cast<std::int32_t>(bitmap);
            entry.insertable = insertable;
            entry.miscStatus = static_cast<std::uint32_t>(miscStatus);
            entry.typeLibrary = library;
            entry.typeLibraryMajor = libraryVersion.first;
            entry.typeLibraryMinor = libraryVersion.second;
            // Two keys that differ only in the case of their digits are the same id, and the one
            // visited last stays.
            store.classes[clsid] = std::move(entry);
        }
    }

    STORE_TRY(pages, reader.Section(document, "propertyPages"));
    if (pages) {
        for (const auto& [key, value] : pages->items()) {
            std::string place = "propertyPages." + key;
            STORE_TRY(clsid, reader.Id(key, place));
            if (!value.is_object())
                return reader.Fail(place, "is not an object");
            STORE_TRY(progId, reader.String(value, "progId", place, false));
            STORE_TRY(userTypeName, reader.String(value, "userTypeName", place, true));
            STORE_TRY(modulePath, reader.Path(value, "module", place, true));
            store.propertyPages[clsid] = PropertyPageEntry{clsid, progId, userTypeName, modulePath};
        }
    }

    STORE_TRY(progIds, reader.Section(document, "progIds"));
    if (progIds) {
        for (const auto& [key, value] : progIds->items()) {
            std::string place = "progIds." + key;
            // The same rule as in PutClass and PutPropertyPage, which never record an empty
            // ProgID.
            if (key.empty())
                return reader.Fail("progIds", "has an empty ProgID");
            if (!value.is_string())
                return reader.Fail(place, "is not a string");
            STORE_TRY(clsid, reader.Id(value.get<std::string>(), place));
            // The key is converted too, because the map holds ProgIDs in Windows-1252.
            STORE_TRY(progId, reader.Text(key, "progIds"));
            store.progIds[progId] = clsid;
        }
    }

    STORE_TRY(libraries, reader.Section(document, "typeLibraries"));
    if (libraries) {
        for (const auto& [key, versions] : libraries->items()) {
            std::string place = "typeLibraries." + key;
            STORE_TRY(libid, reader.Id(key, place));
            if (!versions.is_object())
                return reader.Fail(place, "is not an object");
            // The file nests versions under their library id; in memory the id, major and minor
            // number form one flat key.
            for (const auto& [versionKey, value] : versions.items()) {
                std::string versionPlace = place + "." + versionKey;
                STORE_TRY(libraryVersion, reader.Version(versionKey, versionPlace));
                if (!value.is_object())
                    return reader.Fail(versionPlace, "is not an object");
                TypeLibraryEntry entry;
                entry.libid = libid;
                entry.majorVersion = libraryVersion.first;
                entry.minorVersion = libraryVersion.second;
                STORE_TRY(name, reader.String(value, "name", versionPlace, true));
                STORE_TRY(lcid, reader.Integer(value, "lcid", versionPlace, 0, 0xFFFFFFFF));
                STORE_TRY(helpString, reader.String(value, "helpString", versionPlace, false));
                STORE_TRY(modulePath, reader.Path(value, "module", versionPlace, true));
                entry.name = name;
                entry.lcid = static_cast<std::uint32_t>(lcid);
                entry.helpString = helpString;
                entry.modulePath = modulePath;
                // A missing interface list is accepted and leaves the entry's list empty.
                if (auto interfaces = value.find("interfaces"); interfaces != value.end()) {
                    if (!interfaces->is_object())
                        return reader.Fail(versionPlace + ".interfaces", "is not an object");
                    for (const auto& [iidText, interfaceName] : interfaces->items()) {
                        STORE_TRY(iid, reader.Id(iidText, versionPlace + ".interfaces"));
                        if (!interfaceName.is_string())
                            return reader.Fail(versionPlace + ".interfaces." + iidText, "is not a string");
                        STORE_TRY(interfaceText, reader.Text(interfaceName.get<std::string>(), versionPlace + ".interfaces." + iidText));
                        entry.interfaces.emplace_back(iid, interfaceText);
                    }
                }
                // The key is built from entry before the assignment moves its contents away;
                // std::move itself is only a cast.
                store.typeLibraries[{libid, entry.majorVersion, entry.minorVersion}] = std::move(entry);
            }
        }
    }

    // Unknown top-level keys are kept so that a load and save does not lose them. Unknown keys
    // inside an entry are not kept, since entries are rebuilt from their fields.
    Json others = Json::object();
    for (const auto& [key, value] : document.items())
        if (key != "version" && key != "classes" && key != "propertyPages" && key != "progIds" && key != "typeLibraries")
            others[key] = value;
    store.otherKeys = others.dump();
    return store;
}

Result<void> RegistryStore::Save() const
{
    // The text is complete before the file is touched, so a failed conversion leaves the old store
    // in place.
    Result<std::string> text = ToText();
    if (!text)
        return text.GetError();
    return WriteAtomically(path, *text);
}

Result<std::string> RegistryStore::ToText() const
{
    auto utf8 = Utf8FromWindows1252;
    // Starts from the preserved keys and then sets the known ones over them. otherKeys must
    // therefore hold the text of a JSON object, as Parse leaves it.
    Json document = Json::parse(otherKeys);
    document["version"] = StoreVersion;
    // Each section is written even when it has no entries.
    Json& classSection = document["classes"] = Json::object();
    for (const auto& [clsid, entry] : classes) {
        classSection[FormatGuid(clsid)] = {
            {"progId", utf8(entry.progId)},
            {"userTypeName", utf8(entry.userTypeName)},
            {"module", entry.modulePath},
            {"toolboxBitmap", entry.toolboxBitmap},
            {"insertable", entry.insertable},
            {"miscStatus", entry.miscStatus},
            {"typeLibrary", FormatGuid(entry.typeLibrary)},
            {"typeLibraryVersion", VersionText(entry.typeLibraryMajor, entry.typeLibraryMinor)},
        };
    }
    Json& pageSection = document["propertyPages"] = Json::object();
    for (const auto& [clsid, entry] : propertyPages)
        pageSection[FormatGuid(clsid)] = {
            {"progId", utf8(entry.progId)}, {"userTypeName", utf8(entry.userTypeName)}, {"module", entry.modulePath}};
    Json& progIdSection = document["progIds"] = Json::object();
    for (const auto& [progId, clsid] : progIds)
        progIdSection[utf8(progId)] = FormatGuid(clsid);
    Json& librarySection = document["typeLibraries"] = Json::object();
    for (const auto& [key, entry] : typeLibraries) {
        Json interfaces = Json::object();
        for (const auto& [iid, name] : entry.interfaces)
            interfaces[FormatGuid(iid)] = utf8(name);
        // The first version of a library creates the object for its id and later ones join it, so
        // 1.0 and 1.1 end up under one key.
        librarySection[FormatGuid(entry.libid)][VersionText(entry.majorVersion, entry.minorVersion)] = {
            {"name", utf8(entry.name)},
            {"lcid", entry.lcid},
            {"helpString", utf8(entry.helpString)},
            {"module", entry.modulePath},
            {"interfaces", std::move(interfaces)},
        };
    }
    // dump throws type_error on bytes that are not UTF-8. Names have been converted by then, but
    // module paths go in as they are, hence the message.
    try {
        return document.dump(2) + "\n";
    } catch (const Json::type_error&) {
        return Error{path.string(), "a module path is not UTF-8"};
    }
}

// Removing the id first also drops its old ProgIDs: a class registered again as "B.2" instead of
// "B.1" leaves no "B.1" behind. entry must not refer to an element of this store, which the
// removal would destroy.
void RegistryStore::PutClass(const ClassEntry& entry)
{
    RemoveClass(entry.clsid);
    classes[entry.clsid] = entry;
    // A ProgID that pointed to another class now points to this one.
    if (!entry.progId.empty())
        progIds[entry.progId] = entry.clsid;
}

// RemoveClass clears both maps, so an id is never left as a control class and a property page at
// once after a Put.
void RegistryStore::PutPropertyPage(const PropertyPageEntry& entry)
{
    RemoveClass(entry.clsid);
    propertyPages[entry.clsid] = entry;
    if (!entry.progId.empty())
        progIds[entry.progId] = entry.clsid;
}

void RegistryStore::PutTypeLibrary(const TypeLibraryEntry& entry)
{
    // Replaces only the entry with the same id and version; other versions of the library stay.
    typeLibraries[{entry.libid, entry.majorVersion, entry.minorVersion}] = entry;
}

bool RegistryStore::RemoveClass(const CLSID& clsid)
{
    // Adding the counts makes both erases run; a short-circuiting || would skip the second after a
    // hit in the first.
    bool removed = classes.erase(clsid) + propertyPages.erase(clsid) > 0;
    std::erase_if(progIds, [&](const auto& progId) {
        if (progId.second != clsid)
            return false;
        // A ProgID left without a class entry also counts as something removed.
        removed = true;
        return true;
    });
    return removed;
}

bool RegistryStore::RemoveTypeLibrary(const GUID& libid, std::uint16_t majorVersion, std::uint16_t minorVersion)
{
    return typeLibraries.erase({libid, majorVersion, minorVersion}) > 0;
}

// Returns a copy, so changing it does not change the store and a later Put or Remove does not
// affect it.
std::optional<ClassEntry> RegistryStore::FindClass(const CLSID& clsid) const
{
    auto found = classes.find(clsid);
    return found == classes.end() ? std::nullopt : std::optional(found->second);
}

std::optional<PropertyPageEntry> RegistryStore::FindPropertyPage(const CLSID& clsid) const
{
    auto found = propertyPages.find(clsid);
    return found == propertyPages.end() ? std::nullopt : std::optional(found->second);
}

// The argument is compared as Windows-1252 text. The id found may belong to a control class or a
// property page, as both record their ProgIDs here.
std::optional<CLSID> RegistryStore::FindProgId(std::string_view progId) const
{
    auto found = progIds.find(progId);
    return found == progIds.end() ? std::nullopt : std::optional(found->second);
}

// Both version numbers must match exactly: a recorded 1.1 does not answer a request for 1.0.
std::optional<TypeLibraryEntry> RegistryStore::FindTypeLibrary(const GUID& libid, std::uint16_t majorVersion,
                                                               std::uint16_t minorVersion) const
{
    auto found = typeLibraries.find({libid, majorVersion, minorVersion});
    return found == typeLibraries.end() ? std::nullopt : std::optional(found->second);
}

// Copies of the entries in the order of the map, with each version of a library as an entry of its
// own.
std::vector<TypeLibraryEntry> RegistryStore::TypeLibraries() const
{
    std::vector<TypeLibraryEntry> entries;
    for (const auto& [key, entry] : typeLibraries)
        entries.push_back(entry);
    return entries;
}

} // namespace velk::com

#undef STORE_TRY
