-- The form's own script runs before the controls have loaded their properties.
ui.mode("design")
