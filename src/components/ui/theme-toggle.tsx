import { Moon, Sun } from 'lucide-react'

interface ThemeToggleProps {
  darkMode: boolean
  onToggle: () => void
}

/** A sun while dark mode is on (the way out), a moon otherwise. */
export function ThemeToggle({ darkMode, onToggle }: ThemeToggleProps) {
  return (
    <button
      type="button"
      aria-label="Toggle dark mode"
      title="Toggle dark mode"
      onClick={onToggle}
      className="icon-btn size-10"
    >
      {darkMode ? <Sun size={18} /> : <Moon size={18} />}
    </button>
  )
}
