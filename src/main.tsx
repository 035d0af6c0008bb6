import { createRoot } from 'react-dom/client'
import App from './app/app'
import { applyStorageRestore } from './app/storage-restore'
import { clearOfflineCaches } from './lib/offline-cache'
import { restoreFromBackup } from './lib/storage-backup'
import './index.css'

clearOfflineCaches()

const rootElement = document.getElementById('root')
if (!rootElement) throw new Error('Fatal Error: #root element not found.')

// Saved data local storage lost comes back from its copy before the first screen reads it.
void restoreFromBackup().then((restore) =>
  createRoot(rootElement).render(<App storageNotice={applyStorageRestore(restore)} />),
)

// The web fonts come after the first paint (text shows in the fallback font until then): a
// slow or unreachable font host never holds the start.
const FONT_STYLESHEET = '/css2?family=Inter:wght@400;500;600;700;800&family=Fraunces:ital@1&display=swap'
requestAnimationFrame(() => {
  const link = document.createElement('link')
  link.rel = 'stylesheet'
  link.href = `${String(import.meta.env.VITE_FONT_STYLESHEET_HOST)}${FONT_STYLESHEET}`
  document.head.append(link)
})
