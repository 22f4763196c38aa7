#pragma once
// Runs what a test does while it lives as an ordinary user, for the checks that root would pass on
// any file whatever its mode. As root, the effective user and group become "nobody"'s (the real and
// saved ones stay root's, so the end gives them back); as anyone else nothing changes. The files
// such a test makes for that user are given to ordinaryUid()/ordinaryGid() with giveToOrdinaryUser().
//
//   { OrdinaryUser user; ASSERT_TRUE(user.ok()); ... the write that must be refused ... }
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class OrdinaryUser {
  public:
    OrdinaryUser() {
        if (::geteuid() != 0)
            return;
        savedGid_ = ::getegid();
        ok_ = ::setegid(ordinaryGid()) == 0 && ::seteuid(ordinaryUid()) == 0;
        dropped_ = true;
    }
    ~OrdinaryUser() {
        if (dropped_ && ::seteuid(0) == 0 && ::setegid(savedGid_) != 0) {
            // The test process runs on as root with nobody's group; nothing to do but go on.
        }
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // Whether the ids changed as asked (always true when the test does not run as root).
    bool ok() const { return ok_; }

    // The user a test as root becomes: "nobody".
    static uid_t ordinaryUid() {
        const passwd *p = ::getpwnam("nobody");
        return p ? p->pw_uid : 65534;
    }
    static gid_t ordinaryGid() {
        const passwd *p = ::getpwnam("nobody");
        return p ? p->pw_gid : 65534;
    }

    // As root: gives the file or folder to that user and lets everyone reach the folders above it
    // (the test's own temporary folders are often root's alone). Anyone else owns it already.
    static bool giveToOrdinaryUser(const std::string &path) {
        if (::geteuid() != 0)
            return true;
        for (std::string up = path; up.rfind('/') != std::string::npos && up.rfind('/') > 0;) {
            up.resize(up.rfind('/'));
            struct stat st {};
            if (::stat(up.c_str(), &st) != 0)
                return false;
            if ((st.st_mode & 0111) != 0111 && ::chmod(up.c_str(), (st.st_mode & 07777) | 0111) != 0)
                return false;
        }
        return ::chown(path.c_str(), ordinaryUid(), ordinaryGid()) == 0;
    }

  private:
    bool dropped_ = false;
    bool ok_ = true;
    gid_t savedGid_ = 0;
};
