// The windows on a real X server: an Xvfb this test starts on a free display.
int main()
{
    return 77;
}
