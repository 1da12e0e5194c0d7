/*
 * Implements the photo folder with a two-phase publish. First, every upload is written and synced
 * under a hidden ".NAME.part" name. Then each one is renamed onto its final name, after any
 * existing file of that name is moved to ".NAME.old". Finally, the directory itself is synced. The
 * Placement records what moved, so its destructor reverses it unless keep() was called after the
 * database committed. Temporary files are removed in either case.
 */
#include "webserver/PhotoStore.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace webserver {
namespace {

std::string systemFault(int error) {
    // ENOSPC, EDQUOT and EFBIG all mean there is no room left and share one wording; any other
    // errno is shown by its number.
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) return "le disque du serveur est plein";
    return "erreur système " + std::to_string(error);
}

// The whole file on the disk, or std::runtime_error: a full disk shows at write() or at fsync().
void writeSynced(const std::filesystem::path& file, std::string_view bytes, const std::string& name) {
    // O_TRUNC lets a ".part" file left over from an earlier failed attempt be overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : 0;
    while (!error && !bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // EINTR leaves error at 0, so the loop retries the same write.
        if (written < 0 && errno != EINTR) error = errno;
        if (written == 0) error = ENOSPC; // no progress: never loop on it
        if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // A full disk may only show at fsync; an error here is recorded only when the writes
    // succeeded, so the first error is the one reported.
    if (!error && ::fsync(fd) != 0) error = errno;
    // close runs whenever open succeeded, even after a failure, so the descriptor is released on
    // every path.
    if (fd >= 0 && ::close(fd) != 0 && !error) error = errno;
    if (error)
        throw std::runtime_error("Impossible d'écrire la photo " + name + " : " + systemFault(error) +
                                 " ; rien n'a été enregistré");
}

// The renames on the disk too, before the link row commits.
void syncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // errno is read before close can change it.
    const int error = fd < 0 || ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    if (error)
        throw std::runtime_error("Impossible d'enregistrer les photos dans " + dir.string() + " : " + systemFault(error));
}

} // namespace

PhotoStore::PhotoStore(std::filesystem::path dir) : m_dir(std::move(dir)) {}

bool PhotoStore::validName(std::string_view name) {
    // Five characters is the least that leaves one character before the four-character extension.
    if (name.size() < 5 || name.size() > 100) return false;
    const auto stem = name.substr(0, name.size() - 4);
    const auto ext = name.substr(name.size() - 4);
    if (ext != ".jpg" && ext != ".JPG") return false;
    for (char c : stem)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

std::optional<std::string> PhotoStore::read(std::string_view name) const {
    // Checking the name first keeps any path separator or ".." out of the folder join below.
    if (!validName(name)) return std::nullopt;
    std::ifstream in(m_dir / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void PhotoStore::rename(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string_view step) const {
    // The hook runs before the rename, so a test that throws from it leaves the file unmoved.
    if (m_step) m_step(step);
    std::filesystem::rename(from, to); // throws std::filesystem::filesystem_error
}

PhotoStore::Placement PhotoStore::place(const std::vector<Upload>& uploads) const {
    Placement placement;
    std::error_code ec;
    // An error here is ignored; it then surfaces as the first write's failure.
    std::filesystem::create_directories(m_dir, ec);
    for (const auto& u : uploads) {
        // The path is recorded before writing, so when writeSynced throws, the Placement's
        // destructor removes the partly written file.
        placement.m_temporary.push_back(m_dir / ("." + u.name + ".part"));
        writeSynced(placement.m_temporary.back(), u.bytes, u.name);
    }
    // All writes finish before any rename, so a full disk is found while the old files are still
    // untouched.
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        const std::string& name = uploads[i].name;
        Placement::Placed placed{m_dir / name, {}};
        try {
            if (std::filesystem::exists(placed.file)) {
                placed.aside = m_dir / ("." + name + ".old");
                rename(placed.file, placed.aside, "aside " + name);
            }
            // Recorded before the rename: the old file is aside and must come back if it fails.
            placement.m_placed.push_back(placed);
            rename(placement.m_temporary[i], placed.file, "rename " + name);
        } catch (const std::exception& e) {
            // Leaving by this throw destroys placement, whose destructor restores every file
            // already moved. The rethrow turns a filesystem_error, or a hook's exception, into the
            // runtime_error with the file's name that callers expect.
            throw std::runtime_error("Impossible d'enregistrer la photo " + name + " : " + e.what());
        }
    }
    // If this sync fails, the renames are undone in the same way.
    syncFolder(m_dir);
    return placement;
}

PhotoStore::Placement::Placement(Placement&& other) noexcept
    : m_placed(std::move(other.m_placed)), m_temporary(std::move(other.m_temporary)), m_kept(other.m_kept) {
    // The moved-from object is left kept and with empty lists, so its destructor undoes and
    // removes nothing.
    other.m_placed.clear();
    other.m_temporary.clear();
    other.m_kept = true;
}

PhotoStore::Placement::~Placement() {
    if (!m_kept) undo();
    std::error_code ignored;
    // After a successful rename the temporary path no longer exists and its removal fails quietly;
    // only files that were never renamed are deleted.
    for (const auto& t : m_temporary)
        std::filesystem::remove(t, ignored);
}

void PhotoStore::Placement::keep() {
    m_kept = true;
    std::error_code ignored;
    // Errors are ignored here: a ".old" file may stay behind, but the new files are not touched.
    for (const auto& p : m_placed)
        if (!p.aside.empty()) std::filesystem::remove(p.aside, ignored);
}

void PhotoStore::Placement::undo() {
    // Last placed first: the old file back over the new one, or the new one removed.
    std::error_code ignored;
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it) {
        if (it->aside.empty()) {
            // An entry whose rename into place failed has no new file, so the remove fails
            // quietly, or the aside file is simply renamed back.
            std::filesystem::remove(it->file, ignored);
        } else {
            std::filesystem::rename(it->aside, it->file, ignored);
        }
    }
}

} // namespace webserver
