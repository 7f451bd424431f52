// Telling one file from another, whatever name leads to it.
#pragma once
#include <cstdint>
#include <string>

/// A file by device and inode; {0, 0} for none.
struct Fileid {
  uint64_t dev = 0, ino = 0;
  bool known() const { return ino != 0; }
  /// Two known identities of one file.
  bool same(const Fileid &o) const { return known() && dev == o.dev && ino == o.ino; }
};

/// The identity of an open file.
Fileid fileid(int fd);
/// The identity of the file a name leads to, links followed.
Fileid fileid(const std::string &name);

/// A file by its folder and its name in that folder, which a name that is
/// not there yet has too.
struct Placeid {
  Fileid folder;
  std::string base;
  bool same(const Placeid &o) const { return folder.same(o.folder) && base == o.base; }
};
/// The place a name leads to, symbolic links followed (a last link too
/// that points nowhere yet).
Placeid placeid(const std::string &name);
