import { Moon, Sun } from 'lucide-react'
import { IconButton } from './icon-button'

interface ThemeToggleProps {
  darkMode: boolean
  onToggle: () => void
}

/** A sun while dark mode is on (the way out), a moon otherwise. */
export function ThemeToggle({ darkMode, onToggle }: ThemeToggleProps) {
  return (
    <IconButton label="Toggle dark mode" onClick={onToggle}>
      {darkMode ? <Sun size={18} /> : <Moon size={18} />}
    </IconButton>
  )
}
