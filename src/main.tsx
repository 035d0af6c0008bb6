import { createRoot } from 'react-dom/client'
import App from './app/App'
import { clearOfflineCaches } from './lib/offlineCache'
import './index.css'

clearOfflineCaches()

const rootElement = document.getElementById('root')
if (!rootElement) throw new Error('Fatal Error: #root element not found.')

createRoot(rootElement).render(<App />)
