-- The grid's property frame at design time: General, Columns, Formatting, then the stock
-- Colors and Font pages. Each page shows the grid's settings and Apply writes what changed.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end

local ran = false
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  ran = true
  -- General.
  check(frame:item(201):text() == "People", "DataSource %s", frame:item(201):text())
  check(frame:item(202):text() == "<Natural Order>", "DataTag %s", frame:item(202):text())
  -- The master's data sources and the chosen source's tags, as on the other controls' Data pages.
  local function items(id) return table.concat(frame:item(id):items(), ",") end
  check(items(201) == "<None>,People", "sources %s", items(201))
  check(items(202) == "<Natural Order>,NAME", "tags %s", items(202))
  frame:item(201):select("<None>")
  check(items(202) == "<Natural Order>", "tags of no source %s", items(202))
  frame:item(201):select("People")
  check(items(202) == "<Natural Order>,NAME", "tags again %s", items(202))
  frame:item(202):select("NAME")
  check(frame:item(203):checked(), "AllowUpdate")
  frame:item(203):click()
  -- The tip: its text (the grid's name until set) and whether it shows.
  check(frame:item(206):text() == "Grid" and frame:item(207):checked(), "tip %s", frame:item(206):text())
  frame:item(206):set_text("Everyone")
  frame:item(207):click()
  frame:apply()
  check(Grid.AllowUpdate == false, "AllowUpdate applied")
  check(Grid.DataSource == "People" and Grid.DataTag == "NAME", "source and tag applied: %s %s", Grid.DataSource,
        Grid.DataTag)
  check(Grid.ToolTipText == "Everyone" and not Grid.ToolTipEnabled, "tip applied: %s", Grid.ToolTipText)
  ui.screenshot("pages-general.png")

  -- Columns: the column list as text, one column a line.
  frame:page(2)
  local text = frame:item(301):text()
  check(text:find("DataField=NAME;Caption=Name;Width=80", 1, true), "columns text %s", text)
  frame:item(301):set_text("DataField=NAME;Caption=Who\r\nDataField=BORN;FormatType=1;Mask=CCYY/MM/DD")
  frame:apply()
  check(Grid.ColumnCount == 2 and Grid.Columns(0).Caption == "Who", "columns applied: %d", Grid.ColumnCount)
  ui.screenshot("pages-columns.png")
  -- A text that is not a column list is refused with the line and the reason.
  frame:item(301):set_text("DataField=NAME;Colour=red")
  ui.messageboxes()
  frame:apply()
  local boxes = ui.messageboxes()
  check(#boxes == 1 and boxes[1].text:find("column line 1: unknown key 'Colour'", 1, true), "refusal: %s",
        boxes[1] and boxes[1].text or "none")
  check(Grid.ColumnCount == 2, "the refused text changed nothing")
  frame:item(301):set_text("DataField=NAME;Caption=Who\r\nDataField=BORN;FormatType=1;Mask=CCYY/MM/DD")

  -- Formatting: one column at a time.
  frame:page(3)
  local columns = frame:item(401):items()
  check(#columns == 2 and columns[1] == "Who" and columns[2] == "BORN", "columns %s", table.concat(columns, ","))
  check(frame:item(402):checked(), "NAME has no format")
  frame:item(401):select("BORN")
  check(frame:item(403):checked() and frame:item(406):text() == "CCYY/MM/DD", "BORN is a date")
  frame:item(406):set_text("DD.MM.CCYY")
  frame:item(401):select("Who")
  frame:item(404):click()
  frame:item(406):set_text("!!!")
  frame:apply()
  check(Grid.Columns(1).Mask == "DD.MM.CCYY" and Grid.Columns(0).FormatType == 2 and Grid.Columns(0).Mask == "!!!",
        "formatting applied: %s %d", Grid.Columns(1).Mask, Grid.Columns(0).FormatType)
  ui.screenshot("pages-formatting.png")

  -- Colors: every colour of the grid, its header's, lines' and selection's too, and what the
  -- page sets is the grid's.
  frame:page(4)
  check(frame:text():find("Properties", 1, true), "the frame: %s", frame:text())
  local colours = table.concat(frame:item(111):items(), ",")
  check(colours == "BackColor,ForeColor,HeadBackColor,HeadForeColor,GridLineColor,SelBackColor,SelForeColor",
        "colours %s", colours)
  frame:item(111):select("GridLineColor")
  check(frame:item(112):text() == "&H80000010&", "GridLineColor shown as %s", frame:item(112):text())
  frame:item(112):set_text("&H0000FF&")
  frame:item(111):select("SelBackColor")
  frame:item(112):set_text("&H00FF00&")
  frame:apply()
  check(Grid.GridLineColor == 255 and Grid.SelBackColor == 65280, "colours applied: %d %d", Grid.GridLineColor,
        Grid.SelBackColor)
  frame:close()
  return false
end)
ui.properties(Grid)
check(ran, "the property frame opened")
print("pages done")
--> print pages done
