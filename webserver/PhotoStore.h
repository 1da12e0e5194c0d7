#pragma once
// The photo folder: the JPEG files the client reads at URLImages + name + ".jpg" and posts with
// its photo links.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace webserver {

class PhotoStore {
public:
    explicit PhotoStore(std::filesystem::path dir);

    // A plain file name of letters, digits, "-" and "_" ending in ".jpg": nothing that could
    // leave the folder.
    static bool validName(std::string_view name);
    // The file's bytes, or nothing when the name is not valid or the file does not exist.
    std::optional<std::string> read(std::string_view name) const;

    struct Upload {
        std::string name;
        std::string bytes;
    };
    // The files of one upload put in place, with the files they replaced set aside: kept when the
    // link row commits, undone otherwise. Only the store makes one.
    class Placement {
    public:
        Placement(Placement&& other) noexcept;
        Placement& operator=(Placement&&) = delete;
        ~Placement(); // unless kept: the new files removed, the old ones back under their names
        // Drops the old files: the new ones stay for good.
        void keep();

    private:
        friend class PhotoStore;
        struct Placed {
            std::filesystem::path file, aside; // aside: empty when no file had that name
        };
        Placement() = default;
        void undo();
        std::vector<Placed> m_placed;
        std::vector<std::filesystem::path> m_temporary;
        bool m_kept = false;
    };
    // Writes every file under a temporary name and syncs it to the disk, then renames each into
    // place, an existing file of that name first renamed aside, and syncs the folder. On any
    // failure (a full disk among them) everything is undone and std::runtime_error says why in
    // French.
    Placement place(const std::vector<Upload>& uploads) const;
    // Held by one upload at a time, from its quota's count to its commit.
    std::mutex& publishing() { return m_publishing; }

    // Called with the name of each rename ("rename NAME.jpg"): a test makes one fail by throwing.
    // Unset in production.
    using StepHook = std::function<void(std::string_view step)>;
    void setStepHook(StepHook hook) { m_step = std::move(hook); }

    const std::filesystem::path& dir() const { return m_dir; }

private:
    void rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string_view step) const;
    std::filesystem::path m_dir;
    StepHook m_step;
    std::mutex m_publishing;
};

} // namespace webserver
