// The "Edit Triggers" rows write the live triggers at once.

#include <gtest/gtest.h>

#include "editor/EditTriggers.h"
#include "logic/Trigger.h"

TEST(EditTriggers, RowsShowAndTicksWriteAtOnce) {
  CTrigger a("mapa", 3, false), b("drzwi", -7, true);
  CEditTriggers edit({&a, nullptr, &b});
  auto rows = edit.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].id, "-7");
  EXPECT_EQ(rows[0].name, "mapa");
  edit.SetValue(0, true);
  edit.SetValue(1, false);
  edit.SetValue(5, true); // out of range: nothing
  EXPECT_TRUE(a.GetState());
  EXPECT_FALSE(b.GetState());
  EXPECT_TRUE(CEditTriggers({}).Rows().empty());
}
