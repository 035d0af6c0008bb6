import { createRoot } from 'react-dom/client'
import App from './app/app'
import { clearOfflineCaches } from './lib/offline-cache'
import './index.css'

clearOfflineCaches()

const rootElement = document.getElementById('root')
if (!rootElement) throw new Error('Fatal Error: #root element not found.')

createRoot(rootElement).render(<App />)
