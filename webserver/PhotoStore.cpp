#include "webserver/PhotoStore.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace webserver {

PhotoStore::PhotoStore(std::filesystem::path dir) : m_dir(std::move(dir)) {}

bool PhotoStore::validName(std::string_view name) {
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
    if (!validName(name)) return std::nullopt;
    std::ifstream in(m_dir / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string PhotoStore::check(const Upload& upload, std::size_t maxBytes) {
    if (!validName(upload.name))
        return "Nom de fichier photo refusé : \"" + upload.name + "\" (lettres, chiffres, - et _ suivis de .jpg)";
    if (upload.bytes.empty()) return "Fichier photo vide : " + upload.name;
    if (upload.bytes.size() > maxBytes)
        return "Fichier photo trop gros : " + upload.name + " (" + std::to_string(upload.bytes.size()) + " octets)";
    if (upload.bytes.size() < 3 || static_cast<unsigned char>(upload.bytes[0]) != 0xFF ||
        static_cast<unsigned char>(upload.bytes[1]) != 0xD8 || static_cast<unsigned char>(upload.bytes[2]) != 0xFF)
        return "Le fichier " + upload.name + " n'est pas une image JPEG";
    return {};
}

void PhotoStore::rename(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string_view step) const {
    if (m_step) m_step(step);
    std::filesystem::rename(from, to); // throws std::filesystem::filesystem_error
}

PhotoStore::Placement PhotoStore::place(const std::vector<Upload>& uploads) const {
    Placement placement;
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    for (const auto& u : uploads) {
        placement.m_temporary.push_back(m_dir / ("." + u.name + ".part"));
        std::ofstream out(placement.m_temporary.back(), std::ios::binary | std::ios::trunc);
        out.write(u.bytes.data(), static_cast<std::streamsize>(u.bytes.size()));
        if (!out.flush())
            throw std::runtime_error("Impossible d'écrire la photo " + u.name + " dans " + m_dir.string());
    }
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
            throw std::runtime_error("Impossible d'enregistrer la photo " + name + " : " + e.what());
        }
    }
    return placement;
}

PhotoStore::Placement::Placement(Placement&& other) noexcept
    : m_placed(std::move(other.m_placed)), m_temporary(std::move(other.m_temporary)), m_kept(other.m_kept) {
    other.m_placed.clear();
    other.m_temporary.clear();
    other.m_kept = true;
}

PhotoStore::Placement::~Placement() {
    if (!m_kept) undo();
    std::error_code ignored;
    for (const auto& t : m_temporary)
        std::filesystem::remove(t, ignored);
}

void PhotoStore::Placement::keep() {
    m_kept = true;
    std::error_code ignored;
    for (const auto& p : m_placed)
        if (!p.aside.empty()) std::filesystem::remove(p.aside, ignored);
}

void PhotoStore::Placement::undo() {
    // Last placed first: the old file back over the new one, or the new one removed.
    std::error_code ignored;
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it) {
        if (it->aside.empty()) {
            std::filesystem::remove(it->file, ignored);
        } else {
            std::filesystem::rename(it->aside, it->file, ignored);
        }
    }
}

} // namespace webserver
