#include "scan/multiscan.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <string>

#include "common/diag.h"
#include "common/errexit.h"
#include "common/state.h"

void multiscan(Step step, std::string_view name, Reader &src) {
  if (!name.starts_with("tabularx")) return;
  const size_t depth = scanchain.size() - 1;

  if (step == Step::begin) {
    // Each nesting level triples the reading of what it holds.
    if (muscanstack.size() >= tabularxdepth) {
      std::string msg = "\n> Error:   tabularx environments nested more than " +
                        std::to_string(tabularxdepth) + " deep \n";
      fatal(Status::document, here,
            "tabularx environments are nested more than " + std::to_string(tabularxdepth) +
                " deep: each level reads what it holds three times",
            msg, msg);
    }
    Muscan &m = muscanstack.emplace_back();
    std::memcpy(m.muscansave, qovout, sizeof qovout);
    m.namemark = qovnames.save();
    m.muscancount = argcount;
    m.muscanpointer = src.tell();
    m.muscanint = 0;
    m.filedepth = depth;
    logfile.puts("tabularx: scan 1 \n");
    return;
  }

  // An end that closes no pass under way in this file is left as it is.
  if (muscanstack.empty() || muscanstack.back().filedepth != depth) return;
  Muscan &m = muscanstack.back();
  if (++m.muscanint == 3) {
    qovnames.release();
    muscanstack.pop_back();
    return;
  }
  std::memcpy(qovout, m.muscansave, sizeof qovout);
  qovnames.restore(m.namemark);
  argcount = m.muscancount;
  if (!src.seek(m.muscanpointer)) {
    const char *msg = "\n> Error:   could not read a tabularx body again \n";
    fatal(Status::file, here, "cannot read the tabularx body again: " + reason(errno), msg, msg);
  }
  // The pass line takes the place of the end line just written.
  logfile.retract();
  logfile.puts("tabularx: scan ");
  logfile.putint(m.muscanint + 1);
  logfile.put('\n');
}
