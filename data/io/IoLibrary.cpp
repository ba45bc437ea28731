// The file and data-format library; its parts live in the folders beside this one.
