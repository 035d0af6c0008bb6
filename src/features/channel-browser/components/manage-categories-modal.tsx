import { useState } from 'react'
import { ListFilter, Search } from 'lucide-react'
import { Dialog } from '@/components/ui/dialog'
import { categoriesMatching, hiddenAfterSave, type ManageableCategory } from '../category-selection'

interface ManageCategoriesModalProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  categories: ManageableCategory[]
  hiddenIds: ReadonlySet<string>
  onSave: (hiddenIds: Set<string>) => void
}

/** The checklist of categories; a ticked category is shown. Only Save changes the hidden list. */
export function ManageCategoriesModal({
  open,
  onOpenChange,
  categories,
  hiddenIds,
  onSave,
}: ManageCategoriesModalProps) {
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Manage Categories"
      icon={<ListFilter size={18} aria-hidden />}
      className="max-h-[85vh] max-w-lg gap-4 overflow-hidden"
    >
      {/* Mounted per opening, so the ticks and the search start afresh from the inputs each time. */}
      {open && (
        <CategoryChecklist
          categories={categories}
          hiddenIds={hiddenIds}
          onCancel={() => onOpenChange(false)}
          onSave={(ticked) => {
            onSave(hiddenAfterSave(hiddenIds, categories, ticked))
            onOpenChange(false)
          }}
        />
      )}
    </Dialog>
  )
}

interface CategoryChecklistProps {
  categories: ManageableCategory[]
  hiddenIds: ReadonlySet<string>
  onCancel: () => void
  onSave: (ticked: ReadonlySet<string>) => void
}

function CategoryChecklist({ categories, hiddenIds, onCancel, onSave }: CategoryChecklistProps) {
  const [ticked, setTicked] = useState(
    () => new Set(categories.filter((category) => !hiddenIds.has(category.id)).map((category) => category.id)),
  )
  const [term, setTerm] = useState('')
  const shown = categoriesMatching(categories, term)
  const toggle = (id: string) =>
    setTicked((before) => {
      const after = new Set(before)
      if (!after.delete(id)) after.add(id)
      return after
    })

  return (
    <>
      <div className="flex items-center justify-between gap-3 text-sm">
        <span className="text-custom-secondary">
          Selected: {ticked.size} / {categories.length}
        </span>
        <div className="flex gap-2">
          <button
            type="button"
            className="btn-ghost rounded-lg px-3 py-1"
            onClick={() => setTicked(new Set(categories.map((category) => category.id)))}
          >
            Select All
          </button>
          <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={() => setTicked(new Set())}>
            Deselect All
          </button>
        </div>
      </div>
      <div className="relative">
        <Search size={16} className="absolute top-1/2 left-3 -translate-y-1/2 text-custom-secondary" aria-hidden />
        <input
          type="search"
          aria-label="Search categories"
          placeholder="Search categories..."
          value={term}
          onChange={(event) => setTerm(event.target.value)}
          autoComplete="off"
          spellCheck={false}
          className="h-10 w-full rounded-xl border border-hairline bg-glass-surface pr-3 pl-9 text-sm text-custom-primary focus:border-primary"
        />
      </div>
      <ul className="min-h-0 flex-1 overflow-y-auto" aria-label="Categories">
        {shown.length === 0 && <li className="py-6 text-center text-sm text-custom-secondary">No categories found</li>}
        {shown.map((category) => (
          <li key={category.id}>
            <label className="flex cursor-pointer items-center gap-3 rounded-lg px-2 py-1.5 hover:bg-accent-wash">
              <input
                type="checkbox"
                checked={ticked.has(category.id)}
                onChange={() => toggle(category.id)}
                className="size-4 shrink-0 accent-primary"
              />
              <span className="min-w-0 flex-1 truncate">{category.name}</span>
              <span className="shrink-0 text-xs text-custom-secondary">({category.count})</span>
            </label>
          </li>
        ))}
      </ul>
      <div className="flex justify-end gap-2">
        <button type="button" className="btn-ghost rounded-lg px-4 py-2" onClick={onCancel}>
          Close
        </button>
        <button
          type="button"
          className="rounded-lg bg-primary px-4 py-2 font-medium text-white"
          onClick={() => onSave(ticked)}
        >
          Save
        </button>
      </div>
    </>
  )
}
