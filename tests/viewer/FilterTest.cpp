/*
 * Checks how a tree of log filters is built, matched against entries, edited, written as text and
 * kept in files. Tests start from an empty set and grow it through Add or load it from a file in a
 * temporary directory. Reference filters point at other filters and so turn the tree into a graph,
 * which brings in two rules: no reference may close a cycle, and none stays behind when its filter
 * is deleted. Refused operations report through a result with ok and message, and some tests then
 * check what the set still holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "viewer/core/CCFilterStore.h"
#include "viewer/core/CCNameStore.h"

namespace {

class FilterTest : public ::testing::Test {
 protected:
  CCLogFilter& Add(CCLogFilter& target, std::unique_ptr<CCLogFilter> filter) {
    // Taken before the move, since the unique_ptr is empty afterwards. The filter object itself
    // stays where it is, so the reference remains usable until the set deletes that filter.
    CCLogFilter& added = *filter;
    EXPECT_TRUE(m_set.AddFilter(std::move(filter), target).ok);
    return added;
  }
  static std::unique_ptr<CCLogFilter> Custom(const char* name) {
    return std::make_unique<CCLogFilter>(name);
  }
  static CCLogFilterEntry Entry(const char* module, const char* logCase, const char* text) {
    return {module, logCase, text};
  }

  CCModuleStore m_modules;
  CCCaseStore m_cases;
  // Declared after the two stores it is constructed with: members are built in this order and
  // destroyed in reverse, so the stores outlive the set.
  CCFilterStore m_set{m_modules, m_cases};
};

TEST_F(FilterTest, MatchingTable) {
  CCLogFilter& moduleA = Add(m_set, std::make_unique<CCLogFilterModule>("A", 0xFFFF));
  // Subfilters narrow their parent, while siblings are alternatives: an entry needs module A and
  // then case X or Y. A/X passes, A/Z fails on the case and B/Y on the module.
  CCLogFilter& withCases = Add(m_set, Custom("with cases"));
  CCLogFilter& moduleWithCases = Add(withCases, std::make_unique<CCLogFilterModule>("A", 0xFFFF));
  Add(moduleWithCases, std::make_unique<CCLogFilterCase>("X", 0xFFFF));
  Add(moduleWithCases, std::make_unique<CCLogFilterCase>("Y", 0xFFFF));
  CCLogFilter& empty = Add(m_set, Custom("empty"));
  CCLogFilter& notT = Add(m_set, Custom("not T"));
  Add(notT, std::make_unique<CCLogFilterString>("T")).SetNegated(true);
  CCLogFilter& reference = Add(m_set, std::make_unique<CCLogFilterReference>(&notT));
  // Both references share one target, but the negation belongs to the reference: for "a T" the
  // target gives false, so the plain reference gives false and this one true.
  CCLogFilter& negatedReference = Add(m_set, std::make_unique<CCLogFilterReference>(&notT));
  negatedReference.SetNegated(true);
  CCLogFilter& emptyText = Add(m_set, Custom("empty text"));
  Add(emptyText, std::make_unique<CCLogFilterString>(""));

  struct Case {
    CCLogFilterEntry entry;
    bool moduleA, withCases, empty, notT, reference, negatedReference, emptyText;
  };
  const Case cases[] = {
      {Entry("A", "X", "a T"), true, true, true, false, false, true, false},
      {Entry("A", "Z", "plain"), true, false, true, true, true, false, false},
      {Entry("B", "Y", ""), false, false, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    // Names the table row in a failure message, as the expectations below are the same lines for
    // every row.
    SCOPED_TRACE(std::string(c.entry.module) + "/" + std::string(c.entry.logCase));
    EXPECT_EQ(moduleA.Matches(c.entry), c.moduleA);
    EXPECT_EQ(withCases.Matches(c.entry), c.withCases);
    EXPECT_EQ(empty.Matches(c.entry), c.empty);
    EXPECT_EQ(notT.Matches(c.entry), c.notT);
    EXPECT_EQ(reference.Matches(c.entry), c.reference);
    EXPECT_EQ(negatedReference.Matches(c.entry), c.negatedReference);
    EXPECT_EQ(emptyText.Matches(c.entry), c.emptyText);
  }
}

TEST_F(FilterTest, CyclicReferencesAndMovesIntoSubfiltersAreRefused) {
  CCLogFilter& p = Add(m_set, Custom("P"));
  CCLogFilter& q = Add(m_set, Custom("Q"));
  // With Q referring to P, a reference to Q inside P would close the cycle P, Q, P, which can only
  // be found by following references through other filters.
  Add(q, std::make_unique<CCLogFilterReference>(&p));
  const CCFilterResult self = m_set.AddFilter(std::make_unique<CCLogFilterReference>(&p), p);
  EXPECT_EQ(self.message, "Cyclic filter references not allowed.");
  const CCFilterResult viaQ = m_set.AddFilter(std::make_unique<CCLogFilterReference>(&q), p);
  EXPECT_FALSE(viaQ.ok);
  EXPECT_EQ(viaQ.message, "Cyclic filter references not allowed.");
  // A refused filter must not be left behind in the target.
  EXPECT_TRUE(p.Subfilters().empty());

  CCLogFilter& inner = Add(p, Custom("inner"));
  // P would end up below its own subfilter and the branch would lose its connection to the set.
  const CCFilterResult intoOwn = m_set.MoveFilter(p, inner);
  EXPECT_EQ(intoOwn.message, "Cannot move filter to subfilter.");
  EXPECT_FALSE(m_set.MoveFilter(p, p).ok);
  EXPECT_TRUE(m_set.MoveFilter(inner, q).ok);
  // A move has to update the parent link too, not just the two subfilter lists.
  EXPECT_EQ(inner.GetParent(), &q);
}

TEST_F(FilterTest, DeletingAFilterDeletesTheReferencesToIt) {
  CCLogFilter& p = Add(m_set, Custom("P"));
  CCLogFilter& q = Add(m_set, Custom("Q"));
  CCLogFilter& reference = Add(q, std::make_unique<CCLogFilterReference>(&p));
  // The reference gets a subfilter of its own, to show what happens to it when the reference goes.
  Add(reference, std::make_unique<CCLogFilterCase>("kept", 0xFFFF));
  m_set.DeleteFilter(p, false);
  // The reference to P is gone and its subfilter has moved up into Q, so the count is still one,
  // but the entry is now "kept".
  ASSERT_EQ(q.Subfilters().size(), 1u);
  EXPECT_EQ(q.Subfilters()[0]->GetName(), "kept");
  EXPECT_EQ(m_set.Subfilters().size(), 1u);
}

TEST_F(FilterTest, TextFormAndPaste) {
  CCLogFilter& p = Add(m_set, Custom("P"));
  Add(p, std::make_unique<CCLogFilterModule>("M1", 0xFFFF)).SetNegated(true);
  Add(*p.Subfilters()[0], std::make_unique<CCLogFilterString>("needle"));
  std::string text;
  p.AppendText(text, true, 0);
  // One tab per level, a letter for the kind, and NOT before the parenthesis for a negated filter.
  // CRLF separates the lines, and none follows the last.
  EXPECT_EQ(text, "F:(P)\r\n\tM:NOT(M1)\r\n\t\tS:(needle)");
  EXPECT_TRUE(CCLogFilter::IsFilterText(text));
  EXPECT_FALSE(CCLogFilter::IsFilterText("X:(a)"));
  // The kind letter is known here, but the opening parenthesis is missing.
  EXPECT_FALSE(CCLogFilter::IsFilterText("M:a)"));

  CCLogFilter& target = Add(m_set, Custom("target"));
  CCLogFilterList placeholders;
  // The added line has one tab, so it belongs to P and not to the module filter before it. Nothing
  // is called "elsewhere", so its reference is handed back in placeholders. Below target, each
  // pasted line sits one tab deeper.
  m_set.ParseText(text + "\r\n\tR:(elsewhere)", placeholders, target);
  std::string pasted;
  target.AppendText(pasted, true, 0);
  EXPECT_EQ(pasted,
            "F:(target)\r\n\tF:(P)\r\n\t\tM:NOT(M1)\r\n\t\t\tS:(needle)\r\n\t\tR:(elsewhere)");
  ASSERT_EQ(placeholders.size(), 1u);
  EXPECT_EQ(placeholders[0]->GetName(), "elsewhere");
}

TEST_F(FilterTest, FilterSetFileRoundTripWithForwardReferences) {
  TempDir dir;
  const std::string file =
      dir.Write("set.kfl",
                "[FILTER-COMMENT]\r\nfirst line\r\nsecond line\r\n[FILTER-DATA]\r\n"
                "F:(Top)\r\n\tR:(Later)\r\n\t\tC:NOT(Boot)\r\n\tM:(Net)\r\n"
                "  F:(Later)  \r\n\tS:(disk full)\r\n\tR:(Nowhere)\r\n");
  // Registered before the load, so the case filter resolves to index 0. "Net" is not registered as
  // a module, and its filter gets kUnknownIndex.
  m_cases.Add("Boot");
  ASSERT_TRUE(m_set.Load(file).ok);
  EXPECT_EQ(m_set.GetName(), file);
  EXPECT_EQ(m_set.GetComment(), "first line\r\nsecond line");
  // Filling the set from a file does not count as a change by the user.
  EXPECT_FALSE(m_set.IsModified());
  CCLogFilter* top = m_set.FindSubfilter("Top");
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->Subfilters().size(), 2u);
  EXPECT_EQ(top->Subfilters()[0]->GetKind(), CCLogFilter::kReference);
  EXPECT_EQ(top->Subfilters()[0]->GetName(), "Later");
  EXPECT_EQ(top->Subfilters()[0]->Subfilters()[0]->GetIndex(), 0);
  EXPECT_EQ(top->Subfilters()[1]->GetIndex(), CCLogFilter::kUnknownIndex);
  // The reference to a filter the file does not define is left out.
  EXPECT_EQ(m_set.FindSubfilter("Later")->Subfilters().size(), 1u);

  const std::string copy = dir / "copy.kfl";
  ASSERT_TRUE(m_set.Save(copy).ok);
  // The blanks around F:(Later) are not written back, and neither is the dropped reference to
  // Nowhere.
  EXPECT_EQ(dir.Read("copy.kfl"),
            "[FILTER-COMMENT]\r\nfirst line\r\nsecond line\r\n[FILTER-DATA]\r\n"
            "F:(Top)\r\n\tR:(Later)\r\n\t\tC:NOT(Boot)\r\n\tM:(Net)\r\n"
            "F:(Later)\r\n\tS:(disk full)\r\n");
  // Shares the module and case stores, so names resolve the same way in both sets.
  CCFilterStore again(m_modules, m_cases);
  ASSERT_TRUE(again.Load(copy).ok);
  std::string first, second;
  m_set.FindSubfilter("Top")->AppendText(first, true, 0);
  again.FindSubfilter("Top")->AppendText(second, true, 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(again.GetComment(), m_set.GetComment());
  EXPECT_FALSE(m_set.Save(dir / "missing/dir/x.kfl").ok);
  EXPECT_FALSE(again.Load(dir / "absent.kfl").ok);
}

// A comment is free text: one that mentions the section markers, has lines beginning with '['
// or an empty first line keeps the filters and comes back whole (a '[' line with a blank).
TEST_F(FilterTest, CommentsThatLookLikeSectionsKeepTheFiltersAndThemselves) {
  TempDir dir;
  Add(m_set, Custom("kept"));
  // Only a '[' at the start of a line gets a blank in front; the marker in the middle of the
  // second line stays as it is.
  m_set.SetComment("\r\nsee [FILTER-DATA] below\r\n[FILTER-DATA]\r\n[note]\r\nend");
  ASSERT_TRUE(m_set.Save(dir / "set.kfl").ok);
  CCFilterStore again(m_modules, m_cases);
  ASSERT_TRUE(again.Load(dir / "set.kfl").ok);
  ASSERT_NE(again.FindSubfilter("kept"), nullptr);
  EXPECT_EQ(again.Subfilters().size(), 1u);
  EXPECT_EQ(again.GetComment(), "\r\nsee [FILTER-DATA] below\r\n [FILTER-DATA]\r\n [note]\r\nend");
  ASSERT_TRUE(again.Save(dir / "again.kfl").ok);
  // Saving again adds no second blank, because the lines now begin with one: the form is stable
  // after the first save.
  EXPECT_EQ(dir.Read("again.kfl"), dir.Read("set.kfl"));
}

// Each filter refers to the next one twice, 40 levels deep: evaluated as a tree this costs 2^40
// visits per entry; as a graph (each referenced filter once per entry) it costs the set's size.
TEST_F(FilterTest, FiltersReferringToEachOtherAreEvaluatedOncePerEntry) {
  constexpr int kLevels = 40;
  std::string data = "[FILTER-COMMENT]\r\n[FILTER-DATA]\r\n";
  for (int level = 0; level < kLevels; ++level) {
    const std::string next = "L" + std::to_string(level + 1);
    // Every level names a filter defined further down, so all these references are forward ones.
    data += "F:(L" + std::to_string(level) + ")\r\n\tR:(" + next + ")\r\n\tR:(" + next + ")\r\n";
  }
  data += "F:(L" + std::to_string(kLevels) + ")\r\n\tM:(Net)\r\n\tS:(disk)\r\n";
  TempDir dir;
  ASSERT_TRUE(m_set.Load(dir.Write("deep.kfl", data)).ok);
  const CCLogFilter& top = *m_set.FindSubfilter("L0");
  EXPECT_TRUE(top.Matches(Entry("Net", "", "up")));
  EXPECT_TRUE(top.Matches(Entry("Db", "", "disk full")));
  // L40 accepts module Net or a text with "disk"; this entry has neither, and the refusal comes up
  // through all levels.
  EXPECT_FALSE(top.Matches(Entry("Db", "", "up")));
  // Searching the graph for references is linear too: a reference to the top below the bottom
  // closes a cycle and is refused.
  CCLogFilter& bottom = *m_set.FindSubfilter("L" + std::to_string(kLevels));
  EXPECT_EQ(
      m_set.AddFilter(std::make_unique<CCLogFilterReference>(m_set.FindSubfilter("L0")), bottom)
          .message,
      "Cyclic filter references not allowed.");
  // Without L12 and the references to it, L11 has no subfilters left and passes everything.
  m_set.DeleteFilter(*m_set.FindSubfilter("L12"), false);
  // The entry refused above now passes: L11 accepts it, and so does each level up to L0 through
  // its references.
  EXPECT_TRUE(top.Matches(Entry("Db", "", "up")));
}

// Sets whose references form a cycle are refused as a whole, as adding such a reference is; so
// is a file beyond the size limit, with a message naming it.
TEST_F(FilterTest, CyclicAndOversizedFilterSetsAreRefused) {
  // Negating a reference or nesting it below a module filter does not exempt it from the cycle
  // check. The diamond reaches D through both B and C without a cycle, so meeting a filter twice
  // is no reason to refuse.
  struct Case {
    const char* name;
    const char* data;
    bool ok;
  } cases[] = {
      {"self", "F:(A)\r\n\tR:(A)\r\n", false},
      {"negated self", "F:(A)\r\n\tM:(Net)\r\n\t\tR:NOT(A)\r\n", false},
      {"two", "F:(A)\r\n\tR:(B)\r\nF:(B)\r\n\tR:(A)\r\n", false},
      {"three, nested", "F:(A)\r\n\tR:(B)\r\nF:(B)\r\n\tM:(x)\r\n\t\tR:(C)\r\nF:(C)\r\n\tR:(A)\r\n",
       false},
      {"diamond",
       "F:(A)\r\n\tR:(B)\r\n\tR:(C)\r\nF:(B)\r\n\tR:(D)\r\nF:(C)\r\n\tR:(D)\r\nF:(D)\r\n", true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CCFilterResult result =
        m_set.Load(dir.Write("set.kfl", std::string("[FILTER-DATA]\r\n") + c.data));
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.message, c.ok ? "" : "Cyclic filter references not allowed.");
    // A refused file leaves no part of its filters in the set.
    EXPECT_EQ(m_set.Subfilters().empty(), !c.ok);
  }
  const std::string large = dir.Write("large.kfl", "[FILTER-DATA]\r\nF:(A)\r\n");
  // Grows a file with valid content to one byte over the limit, so that its size is the reason for
  // the refusal.
  std::filesystem::resize_file(large, CCFilterStore::kMaxFileBytes + 1);
  EXPECT_EQ(m_set.Load(large).message,
            "Filter set larger than the limit of 16777216 bytes (16 MB).");
}

}  // namespace
