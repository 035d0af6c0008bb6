/** One row of the category dialog; `id` is what the hidden list stores. */
export interface ManageableCategory {
  id: string
  name: string
  count: number
}

/** The rows whose name contains the term, ignoring case; an empty term keeps all. */
export function categoriesMatching(categories: readonly ManageableCategory[], term: string): ManageableCategory[] {
  if (term === '') return [...categories]
  const needle = term.toLowerCase()
  return categories.filter((category) => category.name.toLowerCase().includes(needle))
}

/**
 * The hidden ids after a Save: hidden ids the dialog did not list (another playlist's, or
 * categories outside a filtered view) stay, in their order, then every listed category left
 * unticked, in the dialog's order.
 */
export function hiddenAfterSave(
  previous: Iterable<string>,
  categories: readonly ManageableCategory[],
  ticked: ReadonlySet<string>,
): Set<string> {
  const listed = new Set(categories.map((category) => category.id))
  const hidden = new Set<string>()
  for (const id of previous) if (!listed.has(id)) hidden.add(id)
  for (const category of categories) if (!ticked.has(category.id)) hidden.add(category.id)
  return hidden
}
