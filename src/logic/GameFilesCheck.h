#pragma once
// The files a game file names, looked up as the game looks them up when it reads them: through
// the graphics pack's reader (the pack first, then the folders; names matched ignoring letter
// case, '\' read as '/'), in the folder each is read from. Each miss is reported with the file
// and the line that names it:
// - the file of each location of each act ("locations/<act>/<location>/<location>.xml" of the
//   data root), and in it its logic map and each layer's picture (in the location's folder; a
//   picture missing there is looked for with ".jpg" in place of its extension, as the layer
//   does; the layers' pictures, by their declared sizes, together within the pixels a
//   location's pictures may have, as the location loads them: the logic map's share, as large
//   as the first layer, kept for it, and the map within what the layers left), each hotpoint's
//   idle animation file ("animations/<name>/<name>.anf" of the data root) or static picture
//   ("hotpoints/<base>/<base>_01.png" of the location's folder), and each background
//   animation's first frame ("backgroundanims/<name>/<animation>_01.png");
// - the hotpoints of each location file against those its act gives clips, matched by id
//   ignoring case as the game matches them: an id given twice in the file, a hotpoint of the act
//   that the file lacks, and as a warning a hotpoint of the file that the act does not name;
// - the picture of each "showpicture" action (in "static" of the data root);
// - the logic map of each "settechmap" action: in the folder of the clip's location, at that
//   location's size (its first layer's picture's), as the location reads its own map (a clip
//   outside any location: in the folder of one location of the file, at its size);
// - each item's picture and cursor (in "inventory_scr" of the data root); where the screen's
//   default picture stands in, the miss is a warning;
// - as a warning, a spoken line (a "ClipAnimation" with a text) without a voice: its balloon
//   is shown as long as its voice plays, so the text is never shown.
// Names that leave their folder are not looked up: their readers refuse them and report them.

#include <functional>
#include <string>

class CPackReader;

enum class EFileCheck { Error, Warning };
using FileCheckReport = std::function<void(EFileCheck kind, const std::string& message)>;

struct SGameFilesCount {
  int filesRead = 0; // the location files read
  int reports = 0;
};

// What the messages call a location file the reader found at `path` (the copy it read: a
// pack's entry or the folder's file); empty: the path itself.
using FileCopyName = std::function<std::string(const std::string& path)>;

// The name a layer's picture is looked for under when its own is missing: its extension (from
// the last '.' of its file name) replaced by ".jpg", so "sea.front.png" stands in as
// "sea.front.jpg"; empty for a name without an extension. The layer and this check both use it.
std::string JpegStandIn(const std::string& name);

// Runs the checks above on one game file (all its acts, clips and items). `dataRoot` is the
// data folder the game's paths start from; `graphics` reads it (its current folder is left as
// it was found).
SGameFilesCount CheckGameFiles(const std::string& gameFile, const std::string& dataRoot,
                               CPackReader& graphics, const FileCheckReport& report,
                               const FileCopyName& copyName = {});
