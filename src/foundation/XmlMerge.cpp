// Three-way merge of XML elements for writing a file back (see XmlMerge.h).

#include "foundation/XmlMerge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vt::xml {

namespace {

std::vector<Node> Elements(const Node& parent) {
  std::vector<Node> elements;
  for (Node child = parent.FirstChildElement(); !child.IsNull(); child = child.NextSiblingElement())
    elements.push_back(child);
  return elements;
}

// The element's own text (its text children, not its descendants').
std::string OwnText(const Node& element) {
  std::string text;
  for (Node child = element.FirstChild(); !child.IsNull(); child = child.NextSibling())
    if (child.Kind() == NodeKind::Text) text += child.Text();
  return text;
}

// Order counts: a="1" b="2" and b="2" a="1" are different here. MergeAttributes looks attributes
// up by name, so such a pair still changes no attribute in the file.
bool SameAttributes(const Node& a, const Node& b) {
  Attribute x = a.FirstAttribute(), y = b.FirstAttribute();
  for (; !x.IsNull() && !y.IsNull(); x = x.Next(), y = y.Next())
    if (std::strcmp(x.Name(), y.Name()) != 0 || std::strcmp(x.Value(), y.Value()) != 0)
      return false;
  return x.IsNull() && y.IsNull();
}

// Attributes that only the file has stay. With base hp="10", now hp="12" and file hp="10.0"
// note="x", the file ends with hp="12" note="x"; had now kept hp="10", the file's "10.0" would
// stay.
void MergeAttributes(Node file, const Node& base, const Node& now) {
  for (Attribute a = now.FirstAttribute(); !a.IsNull(); a = a.Next()) {
    const char* before = base.FindAttribute(a.Name());
    if (before != nullptr && std::strcmp(before, a.Value()) == 0) continue; // untouched
    file.SetAttribute(a.Name(), a.Value());
  }
  for (Attribute a = base.FirstAttribute(); !a.IsNull(); a = a.Next())
    if (now.FindAttribute(a.Name()) == nullptr) file.RemoveAttribute(a.Name());
}

// Pairs (base index, now index) of the longest common run of unchanged elements. Very long
// lists (far beyond any file the program writes back) are matched by position instead.
std::vector<std::pair<size_t, size_t>> Unchanged(const std::vector<Node>& base,
                                                 const std::vector<Node>& now) {
  std::vector<std::pair<size_t, size_t>> pairs;
  const size_t n = base.size(), m = now.size();
  // The table needs about n * m cells, so its size is capped at 4194304: 2048 by 2048 elements
  // still use it, 2049 by 2048 do not.
  if (n * m > (size_t(1) << 22)) {
    for (size_t i = 0; i < n && i < m; ++i)
      if (SameTree(base[i], now[i])) pairs.emplace_back(i, i);
    return pairs;
  }
  // at(i, j) is the length of the longest common sequence of base from i and now from j, gaps
  // allowed. The extra row and column stay 0 as the end case, and filling runs backwards because a
  // cell reads its neighbours at i + 1 and j + 1.
  std::vector<unsigned> table((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> unsigned& { return table[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      at(i, j) =
          SameTree(base[i], now[j]) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  // Walks forward along a longest sequence, skipping the base element first on a tie. Base A B C
  // and now A X C give (0, 0) and (2, 2).
  for (size_t i = 0, j = 0; i < n && j < m;) {
    if (SameTree(base[i], now[j]) && at(i, j) == at(i + 1, j + 1) + 1)
      pairs.emplace_back(i++, j++);
    else if (at(i + 1, j) >= at(i, j + 1))
      ++i;
    else
      ++j;
  }
  return pairs;
}

// Each base element's place in the file: the next file element of the same name (null when
// the file has none).
std::vector<Node> PlacesInFile(const Node& file, const std::vector<Node>& base) {
  const std::vector<Node> fileElements = Elements(file);
  std::vector<Node> places;
  // The cursor only moves forward, so no file element is taken twice and the places keep the
  // file's order. A name that is not found leaves it where it was: base a, b, a against file a, x,
  // a gives the first a, null, and the last a.
  size_t cursor = 0;
  for (const Node& b : base) {
    Node found;
    for (size_t k = cursor; k < fileElements.size(); ++k)
      if (std::strcmp(fileElements[k].Name(), b.Name()) == 0) {
        found = fileElements[k];
        cursor = k + 1;
        break;
      }
    places.push_back(found);
  }
  return places;
}

// Reports attributes present on both sides whose texts differ by more than the form of a number.
// Elements and attributes that only one side has are passed over.
void CollectUnread(const Document& document, const Node& file, const Node& base,
                   std::vector<SUnreadValue>& found) {
  for (Attribute a = base.FirstAttribute(); !a.IsNull(); a = a.Next()) {
    const char* text = file.FindAttribute(a.Name());
    if (text != nullptr && std::strcmp(text, a.Value()) != 0 && !SameNumberText(text, a.Value()))
      found.push_back({document.LineOf(file), file.Name(), a.Name(), text});
  }
  const std::vector<Node> children = Elements(base);
  const std::vector<Node> places = PlacesInFile(file, children);
  for (size_t i = 0; i < children.size(); ++i)
    if (!places[i].IsNull()) CollectUnread(document, places[i], children[i], found);
}

// Applies the child changes between base and now to the file's children. Unchanged pairs split
// both lists into gaps, and each gap is edited in place. For base A B C and now A X C, the gap
// between A and C removes the file's B and inserts X after A.
class CChildMerge {
public:
  CChildMerge(Node file, const Node& base, const Node& now)
      : m_file(file), m_base(Elements(base)), m_now(Elements(now)),
        m_inFile(PlacesInFile(file, m_base)) {}

  void Run() {
    size_t b = 0, n = 0;
    for (const auto& [matchedBase, matchedNow] : Unchanged(m_base, m_now)) {
      Gap(b, matchedBase, n, matchedNow);
      // An unchanged element is left as the file has it and only moves the insertion point. If the
      // file lacks it, it is not put back.
      if (!m_inFile[matchedBase].IsNull()) m_anchor = m_inFile[matchedBase];
      b = matchedBase + 1;
      n = matchedNow + 1;
    }
    Gap(b, m_base.size(), n, m_now.size());
  }

private:
  // Base elements [b0, b1) became now elements [n0, n1).
  void Gap(size_t b0, size_t b1, size_t n0, size_t n1) {
    // Elements of the same name at the front of a gap count as edited and are merged one by one,
    // up to the first differing name. One that the file lacks is inserted whole, since the program
    // changed it.
    for (; b0 < b1 && n0 < n1 && std::strcmp(m_base[b0].Name(), m_now[n0].Name()) == 0; ++b0, ++n0)
      if (m_inFile[b0].IsNull()) {
        Insert(m_now[n0]);
      } else {
        MergeChanges(m_inFile[b0], m_base[b0], m_now[n0]);
        m_anchor = m_inFile[b0];
      }
    for (; b0 < b1; ++b0)
      if (!m_inFile[b0].IsNull()) m_file.RemoveChild(m_inFile[b0]);
    for (; n0 < n1; ++n0) Insert(m_now[n0]);
  }

  // Moving the anchor to each copy keeps a series in order: X then Y inserted after A gives A X Y.
  void Insert(const Node& element) {
    const Node copy = m_file.InsertCopyAfter(element, m_anchor);
    if (!copy.IsNull()) m_anchor = copy;
  }

  Node m_file;
  // m_inFile is built from m_base in the constructor, and members are initialised in the order
  // declared, so m_base must stay ahead of it.
  std::vector<Node> m_base, m_now, m_inFile;
  Node m_anchor; // the file node after which the next new element goes (null: first)
};

} // namespace

// At least one text needs a decimal point, so "7" and "07" stay different while "1" and "1.0"
// match. Both must be numbers to their last character, which rules out "1.0f" and an empty text;
// the values are compared exactly.
bool SameNumberText(const char* a, const char* b) {
  if (std::strchr(a, '.') == nullptr && std::strchr(b, '.') == nullptr) return false;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a, &endA);
  const double y = std::strtod(b, &endB);
  return endA != a && *endA == '\0' && endB != b && *endB == '\0' && x == y;
}

std::vector<SUnreadValue> UnreadValues(const Document& fileDocument, const Node& file,
                                       const Node& base) {
  std::vector<SUnreadValue> found;
  if (!file.IsNull() && !base.IsNull()) CollectUnread(fileDocument, file, base, found);
  return found;
}

// Compares names, attributes, own text and child elements in order. Comments do not count, nor
// does where the text stands among the children.
bool SameTree(const Node& a, const Node& b) {
  if (std::strcmp(a.Name(), b.Name()) != 0 || !SameAttributes(a, b) || OwnText(a) != OwnText(b))
    return false;
  Node x = a.FirstChildElement(), y = b.FirstChildElement();
  for (; !x.IsNull() && !y.IsNull(); x = x.NextSiblingElement(), y = y.NextSiblingElement())
    if (!SameTree(x, y)) return false;
  return x.IsNull() && y.IsNull();
}

// Edits file in place and calls itself through CChildMerge for changed children. When base and now
// are the same it returns at once, however much the file differs from them.
void MergeChanges(Node file, const Node& base, const Node& now) {
  if (file.IsNull() || base.IsNull() || now.IsNull() || SameTree(base, now)) return;
  // A changed text (no file the program writes back has any) takes the new element whole.
  if (OwnText(base) != OwnText(now)) {
    // The copy goes in while the old element still marks the place, and the old one is removed
    // only if that insertion succeeded.
    Node parent = file.Parent();
    if (!parent.IsNull() && parent.Kind() == NodeKind::Element &&
        !parent.InsertCopyAfter(now, file).IsNull())
      parent.RemoveChild(file);
    return;
  }
  MergeAttributes(file, base, now);
  CChildMerge(file, base, now).Run();
}

} // namespace vt::xml
