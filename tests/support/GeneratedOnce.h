#pragma once
// The asset generator's files for a test's fresh folder, drawn once per test program: the first
// test that asks has the writer fill a folder of the program's own, and every test gets a copy
// of it in its folder. Drawing the pictures and writing each file safely cost far more than a
// copy, and a test that changes or removes its copy leaves the next test's untouched.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace TestSupport {

class GeneratedOnce {
public:
    using Writer = bool (*)(const std::string& folder, std::string* messages);

    // What writer(destination, messages) would leave in destination (which it makes), and its
    // answer; the messages of a failed first run are handed to every caller.
    static bool WriteInto(Writer writer, const std::string& destination, std::string* messages) {
        Made& made = Instance().Make(writer);
        if (messages) *messages += made.mMessages;
        if (made.mFolder.empty()) return false;
        std::error_code error;
        std::filesystem::create_directories(destination, error);
        std::filesystem::copy(made.mFolder, destination,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              error);
        if (error) {
            if (messages) *messages += "cannot copy the generated files to " + destination + ": " + error.message() + "\n";
            return false;
        }
        return made.mOk;
    }

    GeneratedOnce(const GeneratedOnce&) = delete;
    GeneratedOnce& operator=(const GeneratedOnce&) = delete;

private:
    struct Made {
        std::string mFolder;
        bool mOk = false;
        std::string mMessages;
    };

    GeneratedOnce() : mOwner(::getpid()) {}
    ~GeneratedOnce() {
        // A child forked by a test (a death test) leaves the folders to the program.
        if (::getpid() != mOwner) return;
        std::error_code ignored;
        for (const auto& entry : mMade) {
            if (!entry.second.mFolder.empty()) std::filesystem::remove_all(entry.second.mFolder, ignored);
        }
    }

    static GeneratedOnce& Instance() {
        static GeneratedOnce instance;
        return instance;
    }

    Made& Make(Writer writer) {
        auto found = mMade.find(writer);
        if (found != mMade.end()) return found->second;
        Made& made = mMade[writer];
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-generated-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            made.mMessages = "cannot make a folder for the generated files\n";
            return made;
        }
        made.mFolder = pattern;
        made.mOk = writer(made.mFolder, &made.mMessages);
        return made;
    }

    pid_t mOwner;
    std::map<Writer, Made> mMade;
};

} // namespace TestSupport
