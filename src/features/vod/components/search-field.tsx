interface SearchFieldProps {
  label: string
  placeholder: string
  value: string
  onChange: (value: string) => void
}

/** A search box of the catalogue screens, named for assistive technology by `label`. */
export function SearchField({ label, placeholder, value, onChange }: SearchFieldProps) {
  return (
    <input
      type="search"
      value={value}
      onChange={(event) => onChange(event.target.value)}
      placeholder={placeholder}
      aria-label={label}
      autoComplete="off"
      spellCheck={false}
      className="h-10 min-w-0 flex-1 rounded-xl border border-hairline bg-glass-surface px-3 text-sm text-custom-primary placeholder:text-custom-secondary/60 focus:border-primary"
    />
  )
}
