-- The form's own script runs before the form shows: the master reports its faulty line in a
-- message box, which in a window is a modal dialog that this handler answers.
dialogs = {}
ui.ondialog(function(dialog)
  dialogs[#dialogs + 1] = dialog:text()
  dialog:ok()
end)
