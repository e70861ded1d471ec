#pragma once
// The help viewer: topics of a help file shown page by page on the console (54 x 14 cells in
// the help window), with links to move between, follow and go back from, the contents
// (topic 1), and a link's text picked as the answer of HELP.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

void KimsHelpStart();
void KimsHelpStop();
// The text, link and current-link colours; the first colour is not used.
void KimsHelpSetColours(std::uint8_t first, std::uint8_t text, std::uint8_t link, std::uint8_t current);
// The topic number of a name, 1 when there is none or the file cannot be read.
int KimsHelpFindTopic(const std::string& fileName, std::string_view topicName);
// Shows the file from a topic (0: the current one) until the user leaves, on the current
// console. Afterwards the key kind is 255.
void KimsHelpRun(const std::string& fileName, int topicNumber);
// The whole help window; returns the link text the user chose with Ctrl+Enter (empty: none).
std::string KimsHelp(const std::string& fileName, std::string_view topicName);

// The parts of the help window while it is open (nullptr otherwise): the speed buttons and
// the status bar.
namespace platform {
class TButtonControl;
}
class TTextPanel;
struct TKimsHelpWindow {
  platform::TButtonControl *Contents, *Back, *PageUp, *PageDown, *Exit;
  TTextPanel* Status;
};
const TKimsHelpWindow* KimsHelpWindowParts();

// The current topic, which persists between calls.
int KimsHelpCurrentTopic();

}  // namespace kv
