# placeholder: the book follows
