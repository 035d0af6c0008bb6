export default function App() {
  return <div className="flex h-screen items-center justify-center">Kelvo</div>
}
